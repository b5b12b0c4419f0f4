// The network module: the HTTP client's transfers over libcurl (see HttpEngine.h). Loaded by the
// program when its first transfer starts.
#include "platform/core/Strings.h"
#include "platform/net/HttpEngine.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace net {

namespace {
    // The program's count of transfers in flight and its way onto the main loop.
    std::atomic<size_t>* g_totalActive = nullptr;
    // Never destroyed: a client the program keeps until its exit may still post as it goes.
    HttpEngines::Post& g_post = *new HttpEngines::Post;
    using TransferId = HttpClient::TransferId;
    using Completion = HttpClient::Completion;
    constexpr double kDefaultTimeout = HttpClient::kDefaultTimeout;
    constexpr size_t kDefaultMaxResponseBytes = HttpClient::kDefaultMaxResponseBytes;
    constexpr long kConnectionsPerHost = HttpClient::kConnectionsPerHost;
}

namespace {

    // Runs libcurl's process-wide setup once, however many engines are made and from whichever
    // threads. A second caller blocks until the first has finished, so curl_multi_init cannot run
    // before the setup is complete.
    void globalInitOnce()
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

}

namespace {

    // The state behind one Engine. Callers on other threads leave their wishes in the fields under
    // the mutex and call wake(). The worker collects them at the top of its loop and does the
    // transfers' libcurl work itself, so a running Transfer needs no lock.
    struct Impl {
        // One request from send() to its completion. It lives on the heap behind a unique_ptr, so
        // the raw pointer handed to libcurl's callbacks stays valid as ownership moves from the
        // incoming queue to the running map.
        struct Transfer {
            TransferId id = 0;
            HttpRequest request;
            Completion completion;
            CURL* easy = nullptr;
            curl_slist* headerList = nullptr;
            curl_mime* mime = nullptr;
            FILE* file = nullptr;
            // How much of request.body has been handed to libcurl. onSeek sets it back when the
            // body must be sent again; a body read from a file uses the file's own position
            // instead.
            size_t readOffset = 0;
            HttpResponse response;
            bool tooLarge = false;
            bool outOfMemory = false; // a callback could not get the memory it needed
            bool headOnly = false; // a HEAD request: its reply has no body, whatever its length says
            long headerStatus = 0; // the status line of the response whose headers arrive
            std::string refusedRedirect; // where a refused redirect would have gone
            // The last upload count reported. It starts at -1, which no real count equals, so a
            // first report of 0 bytes sent still goes out.
            int64_t lastSent = -1;
            // The bound on the reply's body, fixed in begin(). A later setMaxResponseBytes() does
            // not change it for this transfer.
            size_t maxBytes = 0;
        };

        CURLM* multi = nullptr;
        CURLSH* share = nullptr;
        // One lock for each kind of data libcurl can share. cookies() and clearCookies() use the
        // share from their caller's thread while the worker may be using it too.
        std::mutex shareLocks[CURL_LOCK_DATA_LAST];

        mutable std::mutex mutex; // guards everything below
        std::deque<std::unique_ptr<Transfer>> incoming;
        std::vector<TransferId> cancelling;
        // cancelAll() cancels the transfers started before it: those with an id below this.
        TransferId cancelBefore = 0;
        bool stopping = false;
        // Transfers sent through this engine and not yet finished, including those still queued in
        // incoming. send() raises it and finish() lowers it, both under the mutex.
        size_t active = 0;
        TransferId nextId = 1;
        double timeoutSeconds = kDefaultTimeout;
        size_t maxResponse = kDefaultMaxResponseBytes;
        std::vector<X509*> trusted;

        std::map<TransferId, std::unique_ptr<Transfer>> running; // worker thread only
        std::thread worker;

        // The engine is made with the client's first use (HttpClient), so libcurl and the worker
        // start with it; the program makes the worker (and says so when it cannot).
        explicit Impl(const HttpEngines::StartThread& startThread)
        {
            globalInitOnce();
            multi = curl_multi_init();
            // Connections stay open for the transfers that follow (libcurl's cache of the multi
            // handle); at most six at once go to one host, and the rest wait for one of them.
            curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
            share = curl_share_init();
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
            curl_share_setopt(share, CURLSHOPT_USERDATA, this);
            curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Impl::lockShare);
            curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Impl::unlockShare);
            // Started last, because loop() uses the multi handle and the share as soon as it runs.
            worker = startThread([this] { loop(); });
        }

        // Ends the worker's wait in curl_multi_poll early. A wake-up sent while the worker is busy
        // is remembered and makes its next poll return at once, so work queued between the swap
        // and the poll is not left waiting.
        void wake() { curl_multi_wakeup(multi); }

        // Needs the worker to have ended, which Engine's destructor sees to through stop(). By
        // then finish() has cleaned up the easy handles that used the share, and a share still in
        // use could not be freed.
        ~Impl()
        {
            curl_share_cleanup(share);
            curl_multi_cleanup(multi);
            for (X509* cert : trusted)
                X509_free(cert);
        }

        // libcurl calls this pair around its use of shared data. The kind of access is ignored, so
        // readers shut each other out as well as writers.
        static void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* user)
        {
            static_cast<Impl*>(user)->shareLocks[data].lock();
        }
        static void unlockShare(CURL*, curl_lock_data data, void* user)
        {
            static_cast<Impl*>(user)->shareLocks[data].unlock();
        }

        // Cancels everything sent so far and waits for the worker to end. With nextId at 4,
        // cancelBefore becomes 4 and transfers 1 to 3 end as cancelled in the worker's last turn.
        // A worker that is not joinable is skipped.
        void stop()
        {
            {
                std::lock_guard lock(mutex);
                stopping = true;
                cancelBefore = nextId;
            }
            wake();
            if (worker.joinable())
                worker.join();
        }

        // --- worker thread ---

        void loop()
        {
            // One turn takes the callers' wishes, starts and cancels transfers, lets libcurl move
            // data, completes what is done and then sleeps. The mutex is released before any of
            // that work, since begin(), finish() and sslContext() lock it themselves and it is not
            // recursive.
            for (;;) {
                std::deque<std::unique_ptr<Transfer>> adds;
                std::vector<TransferId> cancels;
                TransferId cancelBeforeNow = 0;
                bool stopNow = false;
                {
                    std::lock_guard lock(mutex);
                    // Swapping empties the shared queues in a moment, so callers of send() and
                    // cancel() are not held up while the transfers are being set up.
                    adds.swap(incoming);
                    cancels.swap(cancelling);
                    cancelBeforeNow = cancelBefore;
                    cancelBefore = 0;
                    stopNow = stopping;
                }
                // New transfers start before the cancels are looked at. One that was sent and
                // cancelled within the same turn is then already in `running`; in the other order
                // its cancel would find nothing and be lost.
                for (auto& transfer : adds)
                    begin(std::move(transfer));
                if (cancelBeforeNow) {
                    // Only what was started before the call: a transfer sent just after it, and
                    // picked up in the same turn, goes on.
                    std::vector<TransferId> earlier;
                    // The ids are gathered first because finish() erases from `running`, which
                    // would invalidate the iterator of this loop.
                    for (auto& entry : running)
                        if (entry.first < cancelBeforeNow)
                            earlier.push_back(entry.first);
                    for (TransferId id : earlier)
                        finish(id, HttpErrorKind::Cancelled, "cancelled");
                }
                for (TransferId id : cancels)
                    if (running.count(id))
                        finish(id, HttpErrorKind::Cancelled, "cancelled");
                // Checked after the cancels, so the transfers that stop() marked have had their
                // completions posted before the thread ends.
                if (stopNow)
                    return;

                int stillRunning = 0;
                curl_multi_perform(multi, &stillRunning);
                int queued = 0;
                // Takes every finished transfer of this turn. The result code is passed by value,
                // because finish() removes the easy handle and the message may not be read after
                // that.
                while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                    if (message->msg != CURLMSG_DONE)
                        continue;
                    TransferId id = 0;
                    char* privateData = nullptr;
                    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
                    // The handle carries the transfer's id rather than a pointer to it.
                    // completed() looks the id up and returns quietly when it is no longer
                    // running.
                    id = reinterpret_cast<uintptr_t>(privateData);
                    completed(id, message->data.result);
                }
                // Sleeps until a socket is ready, libcurl has a timer due, wake() is called or a
                // second has passed, whichever comes first.
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
        }

        // Turns a request into a configured easy handle and hands it to the multi handle. It runs
        // on the worker. A body file that cannot be opened ends the transfer here through
        // finish(), so the caller still gets its completion.
        void begin(std::unique_ptr<Transfer> transfer)
        {
            CURL* easy = curl_easy_init();
            transfer->easy = easy;
            auto& request = transfer->request;
            Transfer* raw = transfer.get();

            curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
            curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<uintptr_t>(transfer->id)));
            // Keeps libcurl from using signals for its timeouts, which must not happen in a
            // program with several threads.
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            // libcurl follows up to five redirects by itself. Each Location header passes through
            // header() first, which can end the transfer before the next address is contacted.
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
            // The certificate chain must lead to an accepted root, and the certificate must also
            // name the host that was asked for. Extra roots come in through sslContext(), not by
            // loosening these two.
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &Impl::sslContext);
            curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
            curl_easy_setopt(easy, CURLOPT_SHARE, share);
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // cookie engine on, in memory only
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
            // The request's own timeout wins over the engine's when it is positive: 2.5 seconds
            // becomes 2500 ms. A value such as 0.0004 rounds down to 0, which libcurl takes as no
            // limit, so the next line raises it to 1 ms.
            long timeoutMs = static_cast<long>((request.timeout > 0 ? request.timeout : transferTimeout()) * 1000.0);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, timeoutMs));
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::onBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, raw);
            curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
            curl_easy_setopt(easy, CURLOPT_HEADERDATA, raw);
            {
                std::lock_guard lock(mutex);
                // A request can lower the engine's bound but not raise it: 5000 bytes asked under
                // a bound of 2000 gives 2000. Zero in the request means the engine's bound.
                raw->maxBytes = request.maxResponseBytes ? std::min(request.maxResponseBytes, maxResponse) : maxResponse;
            }

            std::string method = request.method.empty() ? "GET" : request.method;
            for (auto& c : method)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            bool hasForm = !request.form.empty();
            // POST, PUT and PATCH count as having a body even when it is empty, so they go out
            // with a stated length of 0. Another method, such as DELETE, takes this path only when
            // it brings data.
            bool hasBody = hasForm || !request.bodyFile.empty() || !request.body.empty()
                || method == "POST" || method == "PUT" || method == "PATCH";

            if (method == "GET") {
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            } else if (method == "HEAD") {
                curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
                transfer->headOnly = true;
            } else if (hasForm) {
                // Each part's data is copied into the mime structure, which must outlive the easy
                // handle's use of it. finish() therefore frees it after the handle.
                transfer->mime = curl_mime_init(easy);
                for (auto& part : request.form) {
                    curl_mimepart* mimePart = curl_mime_addpart(transfer->mime);
                    curl_mime_name(mimePart, part.name.c_str());
                    curl_mime_data(mimePart, part.data.data(), part.data.size());
                    if (!part.fileName.empty())
                        curl_mime_filename(mimePart, part.fileName.c_str());
                    if (!part.contentType.empty())
                        curl_mime_type(mimePart, part.contentType.c_str());
                }
                curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);
                // A form makes libcurl send a POST. For other methods only the word in the request
                // line is replaced; the form is sent the same way.
                if (method != "POST")
                    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
            } else if (hasBody) {
                int64_t size = static_cast<int64_t>(request.body.size());
                // A body file takes the place of request.body when both are set, and read() makes
                // the same choice.
                if (!request.bodyFile.empty()) {
                    transfer->file = std::fopen(request.bodyFile.c_str(), "rb");
                    if (!transfer->file) {
                        // finish() works on transfers in `running`, so this one is entered there
                        // first. `raw` stays valid through the move, but not after finish()
                        // returns.
                        running.emplace(raw->id, std::move(transfer));
                        finish(raw->id, HttpErrorKind::Network, "cannot read the file to send");
                        return;
                    }
                    // The length is found by seeking to the end. The file must then be rewound, or
                    // the first read would find nothing to send.
                    std::fseek(transfer->file, 0, SEEK_END);
                    size = std::ftell(transfer->file);
                    std::fseek(transfer->file, 0, SEEK_SET);
                }
                curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Impl::onRead);
                curl_easy_setopt(easy, CURLOPT_READDATA, raw);
                // A kept connection the server closed meanwhile is retried on a new one: the body
                // is sent again from its start.
                curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Impl::onSeek);
                curl_easy_setopt(easy, CURLOPT_SEEKDATA, raw);
                if (method == "PUT") {
                    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
                    // Stating the size up front lets the request carry a Content-Length instead of
                    // being sent in chunks.
                    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
                } else {
                    curl_easy_setopt(easy, CURLOPT_POST, 1L);
                    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
                    // PATCH is sent as a POST under another name, so it shares the body and length
                    // handling.
                    if (method != "POST")
                        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
                }
            } else {
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
            }

            if (request.progress) {
                curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
                curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
                curl_easy_setopt(easy, CURLOPT_XFERINFODATA, raw);
            }

            // A header name with nothing after the colon tells libcurl to leave that header out.
            // Without this, larger uploads could first wait for the server's "100 Continue".
            transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
            for (auto& [name, value] : request.headers) {
                // A name followed by a semicolon is libcurl's way to send a header with an empty
                // value; "Name:" would remove the header instead. So an empty value gives "Name;"
                // and the value 5 gives "Name: 5".
                std::string line = name + (value.empty() ? ";" : ": " + value);
                transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
            }
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

            // Entered in `running` before libcurl gets the handle, so that a later completion or
            // cancel finds the transfer by its id.
            running.emplace(raw->id, std::move(transfer));
            curl_multi_add_handle(multi, easy);
        }

        // Takes the mutex itself, so it must not be called while the caller already holds it.
        double transferTimeout()
        {
            std::lock_guard lock(mutex);
            return timeoutSeconds;
        }

        // libcurl is C: nothing may be thrown through its callbacks. Each one runs its work under
        // this guard; what fails ends the transfer (`failed`, libcurl's abort value), never the program.
        template <class Result, class Work>
        static Result guarded(Transfer* transfer, Result failed, Work&& work) noexcept
        {
            try {
                return work();
            } catch (...) {
                if (transfer)
                    transfer->outOfMemory = true;
                return failed;
            }
        }

        // Collects the body as it arrives. Returning fewer bytes than were given makes libcurl end
        // the transfer. With a bound of 1000 and 900 bytes held, a piece of 100 is kept and a
        // piece of 101 ends it, with tooLarge recording the reason for completed().
        static size_t onBody(char* data, size_t size, size_t count, void* user)
        {
            auto* transfer = static_cast<Transfer*>(user);
            return guarded<size_t>(transfer, 0, [&]() -> size_t {
                size_t bytes = size * count;
                if (transfer->response.body.size() + bytes > transfer->maxBytes) {
                    transfer->tooLarge = true;
                    return 0;
                }
                transfer->response.body.append(data, bytes);
                return bytes;
            });
        }

        static size_t onHeader(char* data, size_t size, size_t count, void* user)
        {
            auto* transfer = static_cast<Transfer*>(user);
            return guarded<size_t>(transfer, 0, [&] { return header(*transfer, std::string_view(data, size * count)); });
        }

        // Handles one header line. It keeps only the headers of the latest response, and returns 0
        // to end the transfer on a refused redirect or a stated length beyond the bound.
        static size_t header(Transfer& transferRef, std::string_view line)
        {
            Transfer* transfer = &transferRef;
            const size_t bytes = line.size();
            if (line.substr(0, 5) == "HTTP/") {
                // A new response begins (after a redirect or an interim reply): start afresh.
                transfer->response.headers.clear();
                auto space = line.find(' ');
                // Takes the three characters after the first space: "HTTP/1.1 302 Found" gives
                // 302, and "HTTP/2 200" gives 200. A status line without a space gives 0, which
                // matches neither the redirect test nor the body test below.
                transfer->headerStatus = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
                return bytes;
            }
            auto colon = line.find(':');
            if (colon == std::string_view::npos)
                return bytes;
            std::string name = core::trim(line.substr(0, colon)), value = core::trim(line.substr(colon + 1));
            if (transfer->headerStatus >= 300 && transfer->headerStatus < 400 && core::lower(name) == "location" && !redirectAllowed(*transfer, value))
                return 0; // ends the transfer before it follows
            // Redirects, 204, 304 and replies to HEAD may state a length for a body that is not
            // delivered here. Their length must not count: a HEAD for a file larger than the bound
            // should still succeed.
            const bool bodyFollows = !transfer->headOnly && transfer->headerStatus >= 200 && transfer->headerStatus != 204
                && transfer->headerStatus != 304 && (transfer->headerStatus < 300 || transfer->headerStatus >= 400);
            if (bodyFollows && core::lower(name) == "content-length") {
                // A reply that says it is longer than the bound ends before its body comes.
                const unsigned long long length = std::strtoull(value.c_str(), nullptr, 10);
                if (length > transfer->maxBytes) {
                    transfer->tooLarge = true;
                    return 0;
                }
            }
            transfer->response.headers.emplace_back(std::move(name), std::move(value));
            return bytes;
        }

        // The scheme and the host with its port of an absolute address ("" when it has none).
        static std::pair<std::string, std::string> schemeAndHost(const std::string& url)
        {
            std::pair<std::string, std::string> parts;
            CURLU* parsed = curl_url();
            if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
                char* scheme = nullptr;
                char* host = nullptr;
                char* port = nullptr;
                if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK)
                    parts.first = core::lower(scheme);
                if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK)
                    parts.second = core::lower(host);
                if (curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
                    parts.second += std::string(":") + port;
                curl_free(scheme);
                curl_free(host);
                curl_free(port);
            }
            curl_url_cleanup(parsed);
            return parts;
        }

        // Whether the transfer may follow a redirect to `location` (relative to where it is now).
        static bool redirectAllowed(Transfer& transfer, const std::string& location)
        {
            char* here = nullptr;
            curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &here);
            std::string target;
            CURLU* resolved = curl_url();
            if (curl_url_set(resolved, CURLUPART_URL, here ? here : transfer.request.url.c_str(), 0) == CURLUE_OK
                && curl_url_set(resolved, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
                char* full = nullptr;
                if (curl_url_get(resolved, CURLUPART_URL, &full, 0) == CURLUE_OK)
                    target = full;
                curl_free(full);
            }
            curl_url_cleanup(resolved);
            const auto from = schemeAndHost(transfer.request.url), to = schemeAndHost(target);
            bool allowed = !target.empty() && !to.first.empty() && to.first == from.first;
            if (allowed)
                allowed = transfer.request.redirectAllowed ? transfer.request.redirectAllowed(target) : to.second == from.second;
            if (!allowed)
                transfer.refusedRedirect = target.empty() ? location : target;
            return allowed;
        }

        static size_t onRead(char* buffer, size_t size, size_t count, void* user)
        {
            auto* transfer = static_cast<Transfer*>(user);
            return guarded<size_t>(transfer, CURL_READFUNC_ABORT, [&] { return read(*transfer, buffer, size * count); });
        }

        // Copies the next piece of the body into libcurl's buffer, and 0 marks the end. A body of
        // 10 bytes with room for 4 goes out as 4, 4, 2 and then 0.
        static size_t read(Transfer& transferRef, char* buffer, size_t room)
        {
            Transfer* transfer = &transferRef;
            if (transfer->file)
                return std::fread(buffer, 1, room, transfer->file);
            auto& body = transfer->request.body;
            size_t bytes = std::min(room, body.size() - transfer->readOffset);
            std::copy_n(body.data() + transfer->readOffset, bytes, buffer);
            transfer->readOffset += bytes;
            return bytes;
        }

        static int onSeek(void* user, curl_off_t offset, int origin)
        {
            auto* transfer = static_cast<Transfer*>(user);
            if (origin != SEEK_SET || offset < 0)
                return CURL_SEEKFUNC_CANTSEEK;
            if (transfer->file)
                return std::fseek(transfer->file, static_cast<long>(offset), SEEK_SET) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
            // An offset equal to the body's size is allowed and makes the next read return 0. A
            // larger one would make the subtraction in read() wrap around.
            if (static_cast<size_t>(offset) > transfer->request.body.size())
                return CURL_SEEKFUNC_FAIL;
            transfer->readOffset = static_cast<size_t>(offset);
            return CURL_SEEKFUNC_OK;
        }

        static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
        {
            auto* transfer = static_cast<Transfer*>(user);
            return guarded<int>(transfer, 1, [&] {
                // libcurl calls this often, and also when nothing has moved. Only a changed count
                // for an upload of known size is reported.
                if (uploadTotal <= 0 || uploaded == transfer->lastSent)
                    return 0;
                transfer->lastSent = uploaded;
                // The function and the numbers are copied into the posted task, because the
                // transfer may be gone by the time the main loop runs it.
                auto report = transfer->request.progress;
                int64_t sent = uploaded, total = uploadTotal;
                g_post([report, sent, total] { report(sent, total); });
                return 0;
            });
        }

        // Adds the engine's extra certificates to the store of a TLS context that libcurl is
        // setting up. It runs on the worker inside libcurl's calls, so the mutex must not be held
        // around curl_multi_perform.
        static CURLcode sslContext(CURL*, void* sslContext, void* user)
        {
            auto* self = static_cast<Impl*>(user);
            // There is no transfer at hand here, so null is passed and a failure is reported
            // through the returned code alone.
            return guarded<CURLcode>(nullptr, CURLE_SSL_CERTPROBLEM, [&] {
                X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
                std::lock_guard lock(self->mutex);
                for (X509* cert : self->trusted)
                    X509_STORE_add_cert(store, cert); // a certificate already there is fine
                // Clears what adding a duplicate may have left in OpenSSL's error queue, so that
                // it is not taken for a failure of the handshake that follows.
                ERR_clear_error();
                return CURLE_OK;
            });
        }

        // Turns libcurl's result into the client's error kind. The reasons noted by the callbacks
        // are looked at before the code, since a callback that stops a transfer shows up in the
        // code only as a general failure. finish() destroys the transfer, so it is not touched
        // afterwards.
        void completed(TransferId id, CURLcode code)
        {
            auto it = running.find(id);
            if (it == running.end())
                return;
            Transfer& transfer = *it->second;
            long status = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            transfer.response.status = static_cast<int>(status);
            if (code == CURLE_OK) {
                // A reply outside 200 to 299 is still a finished one: a 404 gives BadStatus with
                // the text "HTTP status 404", and finish() keeps its body for the caller.
                if (status >= 200 && status < 300)
                    finish(id, HttpErrorKind::None, {});
                else
                    finish(id, HttpErrorKind::BadStatus, "HTTP status " + std::to_string(status));
                return;
            }
            if (!transfer.refusedRedirect.empty()) {
                finish(id, HttpErrorKind::Refused, "redirected to an address that is not allowed");
                return;
            }
            HttpErrorKind kind = HttpErrorKind::Network;
            if (transfer.outOfMemory) {
                finish(id, HttpErrorKind::TooLarge, "out of memory for the reply");
                return;
            }
            if (transfer.tooLarge)
                kind = HttpErrorKind::TooLarge;
            else if (code == CURLE_OPERATION_TIMEDOUT)
                kind = HttpErrorKind::TimedOut;
            else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR
                || code == CURLE_SSL_CERTPROBLEM || code == CURLE_SSL_CACERT_BADFILE)
                kind = HttpErrorKind::Tls;
            finish(id, kind, transfer.tooLarge ? "reply too large" : curl_easy_strerror(code));
        }

        // Ends a running transfer and posts its completion.
        void finish(TransferId id, HttpErrorKind kind, std::string text)
        {
            auto it = running.find(id);
            if (it == running.end())
                return;
            // Moved out of the map before the erase, so the transfer lives until the end of this
            // method.
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            running.erase(it);
            if (transfer->easy) {
                // The handle goes first, since it still refers to the mime data, the header list
                // and the file that are released below.
                curl_multi_remove_handle(multi, transfer->easy);
                curl_easy_cleanup(transfer->easy);
            }
            if (transfer->mime)
                curl_mime_free(transfer->mime);
            if (transfer->headerList)
                curl_slist_free_all(transfer->headerList);
            if (transfer->file)
                std::fclose(transfer->file);

            HttpResult result;
            result.error = kind;
            result.errorText = std::move(text);
            result.response = std::move(transfer->response);
            if (kind != HttpErrorKind::None && kind != HttpErrorKind::BadStatus) {
                // Only a finished reply is handed on; a partial body is not.
                result.response.body.clear();
            }
            auto completion = std::move(transfer->completion);
            // The completion is on the main loop before the transfer stops counting as active, so
            // whoever waits for "nothing in flight" finds the completion queued.
            g_post([completion = std::move(completion), result = std::move(result)]() mutable {
                // An empty completion is allowed; the result is then dropped.
                if (completion)
                    completion(std::move(result));
            });
            {
                std::lock_guard lock(mutex);
                --active;
            }
            --*g_totalActive;
        }
    };

    // The client's side of the engine. Its methods can run on the caller's thread: they change
    // fields under the mutex, and those that hand work to the worker wake it without waiting for
    // the outcome.
    class Engine final : public HttpEngine {
    public:
        explicit Engine(const HttpEngines::StartThread& startThread)
            : m_impl(std::make_shared<Impl>(startThread))
        {
        }
        std::shared_ptr<Impl> m_impl;

        ~Engine() override;
        TransferId send(HttpRequest request, Completion completion) override;
        void cancel(TransferId id) override;
        void cancelAll() override;
        size_t activeCount() const override;
        void setTimeout(double seconds) override;
        void setMaxResponseBytes(size_t bytes) override;
        bool addTrustedCertificates(std::string_view pem) override;
        std::vector<std::string> cookies() const override;
        void clearCookies() override;
    };

    Engine::~Engine()
    {
        // Joins the worker first. After that nothing else takes from the incoming queue, and what
        // remains there can be completed here.
        m_impl->stop();
        // Transfers handed in after the worker's last turn never started: complete them as cancelled.
        std::deque<std::unique_ptr<Impl::Transfer>> left;
        {
            std::lock_guard lock(m_impl->mutex);
            left.swap(m_impl->incoming);
        }
        for (auto& transfer : left) {
            --*g_totalActive;
            auto completion = std::move(transfer->completion);
            g_post([completion] {
                HttpResult result;
                result.error = HttpErrorKind::Cancelled;
                result.errorText = "cancelled";
                if (completion)
                    completion(std::move(result));
            });
        }
    }

    // Queues the request and returns its id at once; the outcome arrives later through the
    // completion on the main loop.
    TransferId Engine::send(HttpRequest request, Completion completion)
    {
        auto transfer = std::make_unique<Impl::Transfer>();
        transfer->request = std::move(request);
        transfer->completion = std::move(completion);
        TransferId id;
        {
            std::lock_guard lock(m_impl->mutex);
            id = m_impl->nextId++;
            transfer->id = id;
            ++m_impl->active;
            // Counted under the same lock that queues the transfer. The worker cannot pick it up
            // and count it down before it has been counted up.
            ++*g_totalActive;
            m_impl->incoming.push_back(std::move(transfer));
        }
        m_impl->wake();
        return id;
    }

    // Asks for the transfer to end and does not wait. Its completion still comes, with Cancelled
    // if it was running when the worker got to it, or with its real outcome if it had finished
    // before.
    void Engine::cancel(TransferId id)
    {
        {
            std::lock_guard lock(m_impl->mutex);
            m_impl->cancelling.push_back(id);
        }
        m_impl->wake();
    }

    void Engine::cancelAll()
    {
        {
            std::lock_guard lock(m_impl->mutex);
            // Marks every id handed out so far. With nextId at 8, transfers 1 to 7 are cancelled,
            // while one sent right afterwards gets id 8 and goes on.
            m_impl->cancelBefore = std::max(m_impl->cancelBefore, m_impl->nextId);
        }
        m_impl->wake();
    }

    size_t Engine::activeCount() const
    {
        std::lock_guard lock(m_impl->mutex);
        return m_impl->active;
    }

    void Engine::setTimeout(double seconds)
    {
        std::lock_guard lock(m_impl->mutex);
        // Zero or a negative value brings back the default. The value is read when a transfer
        // begins, so those already running keep theirs.
        m_impl->timeoutSeconds = seconds > 0 ? seconds : kDefaultTimeout;
    }

    void Engine::setMaxResponseBytes(size_t bytes)
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->maxResponse = bytes;
    }

    // Reads as many certificates as the text holds and returns false, changing nothing, when there
    // is none. They apply to TLS contexts set up afterwards; connections already open are not
    // affected.
    bool Engine::addTrustedCertificates(std::string_view pem)
    {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        if (!bio)
            return false;
        std::vector<X509*> read;
        while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
            read.push_back(cert);
        BIO_free(bio);
        // Reading past the last certificate is how the loop above ends, and it leaves an error in
        // OpenSSL's queue that later TLS calls could mistake for their own.
        ERR_clear_error();
        if (read.empty())
            return false;
        std::lock_guard lock(m_impl->mutex);
        // The engine takes over the references from here; ~Impl frees them.
        m_impl->trusted.insert(m_impl->trusted.end(), read.begin(), read.end());
        return true;
    }

    // Reads the shared cookies through a short-lived handle that makes no transfer. It can run
    // beside the worker because libcurl takes the share's lock for the cookies.
    std::vector<std::string> Engine::cookies() const
    {
        std::vector<std::string> lines;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_SHARE, m_impl->share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        curl_slist* list = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
            for (curl_slist* item = list; item; item = item->next)
                lines.emplace_back(item->data);
            curl_slist_free_all(list);
        }
        curl_easy_cleanup(easy);
        return lines;
    }

    void Engine::clearCookies()
    {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_SHARE, m_impl->share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        // Erases the cookies in the share itself, so transfers that use it no longer send them.
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
        curl_easy_cleanup(easy);
    }

    class Engines final : public HttpEngines {
    public:
        std::unique_ptr<HttpEngine> create(Post post, std::atomic<size_t>& totalActive, StartThread startThread) const override
        {
            // The first engine's post function and counter serve the whole module; those passed
            // with later engines are not used.
            if (!g_post) {
                g_post = std::move(post);
                g_totalActive = &totalActive;
            }
            return std::make_unique<Engine>(startThread);
        }

        // Splits an absolute address into its parts. Text without a scheme or a host gives
        // nullopt, while a missing query gives an empty string. Percent-encoded characters stay
        // encoded.
        std::optional<UrlParts> parseUrl(std::string_view text) const override
        {
            CURLU* url = curl_url();
            if (!url)
                return std::nullopt;
            std::optional<UrlParts> parts;
            std::string copy(text);
            if (curl_url_set(url, CURLUPART_URL, copy.c_str(), 0) == CURLUE_OK) {
                auto get = [url](CURLUPart what) {
                    char* value = nullptr;
                    std::string out;
                    if (curl_url_get(url, what, &value, 0) == CURLUE_OK && value)
                        out = value;
                    curl_free(value);
                    return out;
                };
                UrlParts p { get(CURLUPART_SCHEME), get(CURLUPART_HOST), get(CURLUPART_PATH), get(CURLUPART_QUERY) };
                if (!p.scheme.empty() && !p.host.empty())
                    parts = std::move(p);
            }
            curl_url_cleanup(url);
            return parts;
        }
    };

}

}

// What this module is: the name the loader asks for it by (a module copied under another name
// is refused).
extern "C" __attribute__((visibility("default"))) const char* firna_module_kind()
{
    return FIRNA_MODULE_NAME;
}

extern "C" __attribute__((visibility("default"))) const void* firna_module_entry(int version)
{
    // One stateless object serves every caller, made on the first call. A caller built for another
    // interface version gets null instead of an object whose methods may not match.
    static const net::Engines engines;
    return version == net::kHttpEngineVersion ? &engines : nullptr;
}
