/*
 * Answers HTTP requests on the loopback address from a gate, scripted rules, stored objects and
 * canned JSON files, tried in that order, and records what came in and what went out. start()
 * brings up either a plain HTTP ConnectionServer or an httplib TLS server; both hand each request
 * they let through to Impl::handle, which checks the admission header, calls answer() and then
 * runs the after-request hook. Handlers and public methods share Impl's state under one mutex,
 * while gates, responders and hooks are copied out and called with it unlocked. Delayed and held
 * replies wait on `wake`; stop() sets `stopping` before it ends the connection loop so that they
 * let go.
 */
#include "tools/devserver/DevServer.h"

#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/HttpConnections.h"
#include "tools/devserver/Replies.h"

#include "platform/core/Program.h"
#include "platform/core/Settings.h"
#include "platform/core/Threads.h"
#include "platform/net/UrlEncoding.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <openssl/crypto.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace devserver {

namespace {

    bool equalsIgnoringCase(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        // The casts keep bytes from 0x80 up from turning negative: std::tolower is undefined for
        // negative values other than EOF.
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    std::string upper(std::string text)
    {
        for (auto& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }

    // A path that may name a canned file: no "..", no backslash, no control characters.
    bool safeCannedPath(const std::string& path)
    {
        if (path.empty() || path[0] != '/')
            return false;
        // Two dots are refused wherever they stand, so a name such as "/a..b" is turned away as
        // well.
        if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos)
            return false;
        return std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    }

    // Nullopt means the file could not be opened; an empty file gives an empty string.
    std::optional<std::string> readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::string decode(std::string_view text)
    {
        return net::percentDecode(text, true);
    }

    // One scripted answer. With a responder the stored `reply` is not used; with a `file` the
    // reply still gives the status, headers and content type, and only the body comes from the
    // file.
    struct Rule {
        std::string method; // upper case or "*"
        std::string path; // exact, or a prefix ending in "*"
        Reply reply;
        DevServer::Responder responder; // when set, makes the reply
        std::string file; // when set, the reply's body is this file (serveFile)

        // Compares the method exactly, so `m` must be in upper case already; a GET rule does not
        // take a HEAD request.
        bool matches(const std::string& m, const std::string& p) const
        {
            if (method != "*" && method != m)
                return false;
            if (!path.empty() && path.back() == '*')
                return p.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0;
            return path == p;
        }
    };

    // A second store under the same path replaces the pointer, not the bytes behind it, so a reply
    // still sending the earlier bytes keeps them alive.
    struct StoredObject {
        std::string contentType;
        std::shared_ptr<const std::string> data; // shared with the replies that serve it
        uint64_t version = 0; // when it was stored, in the server's count of stores
    };

    // The body of a reply, taken as it stands (httplib's set_content copies it).
    void setBody(httplib::Response& res, std::string body, const std::string& contentType)
    {
        res.body = std::move(body);
        res.set_header("Content-Type", contentType);
    }

    // The answer to a request without the program's key.
    void refuse(httplib::Response& res)
    {
        res.status = 403;
        setBody(res, envelope(403, "forbidden"), "application/json; charset=utf-8");
    }

    // Sends `data` from the shared bytes as the reply goes out, without a copy of them.
    void setSharedBody(httplib::Response& res, std::shared_ptr<const std::string> data, const std::string& contentType)
    {
        // Read before the lambda takes `data`: call arguments are evaluated in no fixed order, so
        // data->size() inside the call could meet a pointer already moved from.
        const size_t size = data->size();
        res.set_content_provider(size, contentType, [data = std::move(data)](size_t offset, size_t length, httplib::DataSink& sink) {
            // The offset is checked first because data->size() - offset would wrap round to a huge
            // number if it were past the end.
            return offset <= data->size() && sink.write(data->data() + offset, std::min(length, data->size() - offset));
        });
    }

    // An open file a reply reads from; closed with the last reply that needs it.
    struct OpenFile {
        int fd = -1;
        explicit OpenFile(int descriptor)
            : fd(descriptor)
        {
        }
        ~OpenFile() { ::close(fd); }
        // A copy would close the same descriptor twice, and the second close could hit another
        // file opened under that number in between.
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
    };

    // The file's bytes as the reply goes out, a piece at a time; false when it is missing, no
    // regular file or longer than `maxBytes`.
    bool setFileBody(httplib::Response& res, const std::string& path, const std::string& contentType, size_t maxBytes)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // Owned from here on, so the early return below closes the descriptor too.
        auto file = std::make_shared<OpenFile>(fd);
        struct stat info { };
        // Asked of the open descriptor, not of the path, so size and kind are those of the file
        // that is read later even if the path is replaced meanwhile.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > maxBytes)
            return false;
        const size_t size = static_cast<size_t>(info.st_size);
        res.set_content_provider(size, contentType, [file = std::move(file)](size_t offset, size_t length, httplib::DataSink& sink) {
            char piece[64 * 1024];
            // The provider is called again with the next offset until the stated length is out:
            // 150,000 bytes go as 65,536, 65,536 and 18,928 when each read comes back full. pread
            // takes its offset with the call, so no file position has to be kept.
            const ssize_t got = ::pread(file->fd, piece, std::min(length, sizeof piece), static_cast<off_t>(offset));
            // A file cut short meanwhile ends the reply (its length was said already).
            return got > 0 && sink.write(piece, static_cast<size_t>(got));
        });
        return true;
    }

}

// The first header of that name counts. A missing header and an empty one both give an empty
// string; hasHeader tells them apart.
std::string RecordedRequest::header(std::string_view name) const
{
    for (auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name))
            return value;
    return {};
}

bool RecordedRequest::hasHeader(std::string_view name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](auto& h) { return equalsIgnoringCase(h.first, name); });
}

// Goes through the query pair by pair and stops at the first whose decoded name matches. In
// "a=1&b&a=2" the name "a" gives "1", and "b" is found with an empty value.
static bool findQueryValue(const std::string& query, std::string_view name, std::string* out)
{
    size_t start = 0;
    // The bound lets in start == size, the empty pair of an empty query or after a closing '&';
    // the last pass sets start to size + 1, which ends the loop.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        std::string_view pair(query.data() + start, end - start);
        auto equals = pair.find('=');
        // Without a '=' the count is npos and the whole pair is the name. Splitting comes before
        // decoding, so an escaped '&' or '=' stays part of its name or value.
        std::string key = decode(pair.substr(0, equals));
        if (key == name) {
            if (out)
                *out = equals == std::string_view::npos ? std::string() : decode(pair.substr(equals + 1));
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A missing name and one sent without a value both give an empty string; hasQueryValue tells them
// apart.
std::string RecordedRequest::queryValue(std::string_view name) const
{
    std::string value;
    findQueryValue(query, name, &value);
    return value;
}

bool RecordedRequest::hasQueryValue(std::string_view name) const
{
    return findQueryValue(query, name, nullptr);
}

// A body that does not parse gives a default-made value instead of an error, so page() can ask any
// request for its fields.
core::Json RecordedRequest::json() const
{
    return core::parseJson(body).value_or(core::Json());
}

// The connection callbacks hold a raw pointer to this, so it must outlive the connection loop: the
// destructor calls stop(), which joins the loop's thread, before letting it go.
struct DevServer::Impl {
    Options options;
    // One of the two servers is set while the server runs; both are null otherwise.
    std::unique_ptr<httplib::Server> server; // over TLS
    std::unique_ptr<ConnectionServer> plain; // over plain HTTP
    std::thread thread;
    int port = 0;
    bool tls = false;

    // Guards the changeable state below. Handlers read `options`, `port` and `tls` without it:
    // these are set before the connection thread starts, and `port` is cleared only after that
    // thread is joined.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::function<size_t()> workerCount; // the running pool's live threads (under mutex)
    uint64_t arrivals = 0; // sequence of arrivals
    // A number rather than a flag, so a release frees the requests already in and no later ones:
    // released at 3, the fourth arrival still waits for the next release().
    uint64_t releasedAll = 0; // every held arrival up to here may go
    std::map<std::string, uint64_t> releasedGates; // per gate, likewise
    size_t holding = 0;
    // Searched from the front and used up by one match, so replies put for the same path come out
    // in the order they were put.
    std::deque<Rule> once;
    // Searched from the back, so a later rule goes before an earlier one that matches the same
    // request.
    std::vector<Rule> standing;
    // The routes are not owned: they must stay alive for as long as apiRoutes() may hand them out.
    std::vector<const ApiRoute*> apiRoutes; // put by reply(route) and respond(route), in order
    // In order of arrival, oldest first; cut at the front when options.recordLimit is passed.
    std::vector<RecordedRequest> recorded;
    std::map<std::string, StoredObject> objects;
    std::string cannedDir;
    std::string objectKeyId, objectKeySecret;
    uint64_t objectStores = 0;
    DevServer::AfterRequest afterRequest;
    DevServer::Watched oneAtATime;
    std::mutex oneAtATimeMutex; // held through a watched request and its hook
    DevServer::Gate gate;
    std::string admitHeader, admitValue; // set: only requests carrying it are served

    // Whether the request carries the header only the server's own program knows.
    bool admitted(const httplib::Request& req) const
    {
        // Copied out so that the comparison runs without the mutex, which other requests need.
        std::string header, value;
        {
            std::lock_guard lock(mutex);
            if (admitHeader.empty())
                return true;
            header = admitHeader;
            value = admitValue;
        }
        // Exactly one: with two of them it would be open which one counts.
        if (req.get_header_value_count(header) != 1)
            return false;
        const std::string given = req.get_header_value(header);
        // CRYPTO_memcmp takes equally long wherever the bytes differ, so the time of an answer
        // does not tell how much of a wrong value was right. The sizes are compared first because
        // it reads value.size() bytes from both.
        return given.size() == value.size() && CRYPTO_memcmp(given.data(), value.data(), value.size()) == 0;
    }

    // `req` is the server's own: its body and parts are taken, not copied.
    void handle(httplib::Request& req, httplib::Response& res)
    {
        // (Over plain HTTP the head was checked already; over TLS this is the check.)
        if (!admitted(req)) {
            refuse(res);
            return;
        }
        uint64_t arrival = 0;
        DevServer::Watched watched;
        {
            std::lock_guard lock(mutex);
            watched = oneAtATime;
        }
        // Declared outside the `if` so that the lock lasts to the end of handle(), over the hook
        // and keepReply(). A delayed or held reply to a watched request therefore keeps the other
        // watched requests waiting too.
        std::unique_lock<std::mutex> alone;
        if (watched && watched(upper(req.method), req.path))
            alone = std::unique_lock(oneAtATimeMutex);
        // If a responder throws, the hook and keepReply() are passed over: the handlers set up in
        // start() answer 500 and the record keeps its request without a reply.
        answer(req, res, arrival);
        DevServer::AfterRequest after;
        {
            std::lock_guard lock(mutex);
            after = afterRequest;
        }
        if (after)
            if (auto instead = after(upper(req.method), req.path, res.status)) {
                // Starts from a fresh response: headers or a content provider left from the first
                // answer would otherwise go out with the replacement.
                res = httplib::Response();
                send(res, std::move(*instead));
            }
        keepReply(arrival, res);
    }

    // The reply goes beside its request in the record (when that is still kept).
    void keepReply(uint64_t arrival, const httplib::Response& res)
    {
        std::lock_guard lock(mutex);
        // From the back, since the request is usually among the latest. When recordLimit or
        // clearRequests() has dropped it, nothing matches and nothing is kept.
        for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
            if (it->arrival != arrival)
                continue;
            it->replyStatus = res.status;
            it->replyType = res.get_header_value("Content-Type");
            // A body sent from a file or a stored object as it goes out is said by its size only.
            const bool streamed = static_cast<bool>(res.content_provider_);
            it->replyBodySize = streamed ? res.content_length_ : res.body.size();
            const std::string& type = it->replyType;
            // Bodies of other types are not kept, and a kept one is cut to recordBodyLimit unless
            // that is 0; replyBodySize gives the full length in either case.
            const bool text = type.rfind("text/", 0) == 0 || type.find("json") != std::string::npos || type.find("xml") != std::string::npos;
            const size_t limit = options.recordBodyLimit;
            if (text && !streamed)
                it->replyBody = limit && res.body.size() > limit ? std::string(res.body, 0, limit) : res.body;
            return;
        }
    }

    // The request is recorded before anything answers it, so refused and held requests show in
    // requests() at once. `arrival` goes back to the caller, which needs it to find the record
    // again.
    void answer(httplib::Request& req, httplib::Response& res, uint64_t& arrival)
    {
        RecordedRequest record;
        record.method = upper(req.method);
        record.path = req.path;
        record.target = req.target;
        auto mark = req.target.find('?');
        // Kept undecoded; findQueryValue decodes each name and value after splitting.
        record.query = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
        std::string admit;
        {
            std::lock_guard lock(mutex);
            admit = admitHeader;
        }
        // The admission header is left out, so its value reaches neither the record nor the gates
        // and responders that are given `record`.
        for (auto& [key, value] : req.headers)
            if (admit.empty() || !equalsIgnoringCase(key, admit))
                record.headers.emplace_back(key, value);
        record.body = std::move(req.body);
        // Measured on the whole body, as the copy kept below may be shorter.
        record.bodySize = record.body.size();
        for (auto& [name, file] : req.files)
            record.form.push_back({ file.name, file.filename, file.content_type, std::move(file.content) });

        std::optional<Reply> scripted;
        std::string file;
        DevServer::Responder responder;
        std::string canned;
        DevServer::Gate gatekeeper;
        {
            std::lock_guard lock(mutex);
            // What is kept of a long body (and of each uploaded part) is its start only, in a
            // string of that size: the whole of it is the handler's, for this request alone.
            const size_t limit = options.recordBodyLimit;
            // A limit of 0 keeps the whole text.
            auto start = [limit](const std::string& text) { return limit && text.size() > limit ? std::string(text, 0, limit) : text; };
            RecordedRequest kept;
            kept.method = record.method;
            kept.path = record.path;
            kept.target = record.target;
            kept.query = record.query;
            kept.headers = record.headers;
            kept.body = start(record.body);
            kept.bodySize = record.bodySize;
            for (const auto& part : record.form)
                kept.form.push_back({ part.name, part.fileName, part.contentType, start(part.data) });
            // Numbered and recorded under one lock, so the record stays in order of arrival. A
            // release() from now on covers this request even if it has not reached wait() yet.
            arrival = ++arrivals;
            kept.arrival = arrival;
            recorded.push_back(std::move(kept));
            // A limit of 0 keeps every request; with a limit of 100 the 101st drops the first.
            if (options.recordLimit && recorded.size() > options.recordLimit)
                recorded.erase(recorded.begin(), recorded.begin() + static_cast<long>(recorded.size() - options.recordLimit));
            canned = cannedDir;
            gatekeeper = gate;
        }
        if (gatekeeper) {
            // Runs without the mutex, so a gate may call the server's own methods. Its reply ends
            // the request before the rules are looked at, so no one-time rule is used up, and it
            // is sent without passing through wait().
            if (auto refused = gatekeeper(record)) {
                send(res, std::move(*refused));
                return;
            }
        }
        {
            std::lock_guard lock(mutex);
            // A rule names the path as sent or with repeated slashes read as one.
            const std::string collapsed = collapseSlashes(record.path);
            auto matches = [&](const Rule& rule) { return rule.matches(record.method, record.path) || rule.matches(record.method, collapsed); };
            for (auto it = once.begin(); it != once.end(); ++it) {
                if (matches(*it)) {
                    scripted = it->reply;
                    // Found and erased under one lock, so two requests at once cannot get the same
                    // one-time reply. Erasing ends the life of `it`, hence the copy before and the
                    // break after.
                    once.erase(it);
                    break;
                }
            }
            if (!scripted) {
                for (auto it = standing.rbegin(); it != standing.rend(); ++it)
                    if (matches(*it)) {
                        if (it->responder)
                            responder = it->responder;
                        else
                            scripted = it->reply;
                        file = it->file;
                        break;
                    }
            }
        }

        // Called without the mutex, since a responder may take its time or use the server's own
        // methods. What it returns goes through wait() like a fixed reply, so it can be delayed or
        // held as well.
        if (responder)
            scripted = responder(record);
        if (scripted) {
            wait(*scripted, arrival);
            if (!file.empty())
                sendFile(res, *scripted, file, record.path);
            else
                send(res, std::move(*scripted));
            return;
        }
        // Comes after the rules, so a scripted reply to a PUT is sent in place of storing the
        // body.
        if (record.method == "PUT") {
            storeObject(record, res);
            return;
        }
        if (record.method == "GET" || record.method == "HEAD") {
            // Held just long enough to share the pointer; the bytes go out after the lock is gone.
            std::lock_guard lock(mutex);
            auto it = objects.find(record.path);
            if (it != objects.end()) {
                res.status = 200;
                setSharedBody(res, it->second.data, it->second.contentType);
                return;
            }
        }
        if (!canned.empty() && serveCanned(canned, record, res))
            return;
        notFound(record.path, res);
    }

    // Waits out the delay first and then, for a held reply, until a release covers this arrival.
    // `stopping` ends both waits early.
    void wait(const Reply& reply, uint64_t arrival)
    {
        std::unique_lock lock(mutex);
        if (reply.delay > 0)
            wake.wait_for(lock, std::chrono::duration<double>(reply.delay), [&] { return stopping; });
        if (reply.held) {
            // Waiting gives up the mutex, so heldCount() can see this request while it is held.
            ++holding;
            wake.wait(lock, [&] {
                if (stopping || releasedAll >= arrival)
                    return true;
                auto gate = releasedGates.find(reply.gate);
                // A reply with a gate name is let go by release() or by a release of that gate;
                // one without a name by release() alone.
                return !reply.gate.empty() && gate != releasedGates.end() && gate->second >= arrival;
            });
            --holding;
        }
    }

    // The demo's drawn pictures are named "upload:demo/PATH" in its documents and services: a JSON
    // reply reads them as PATH under this server's upload root (/api/demo/PATH).
    std::string readOutUploads(std::string body) const
    {
        static const std::string mark = "upload:demo/";
        // Most of the work is saved here for a body without a mark, which goes back as it came.
        if (!DevServer::hasUploadMark(body))
            return body;
        const std::string root = std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + "/api/demo/";
        // The search moves on by the length of the address just put in, so it goes on behind it:
        // "upload:demo/a.png" becomes the root followed by "a.png".
        for (size_t at = 0; (at = body.find(mark, at)) != std::string::npos; at += root.size())
            body.replace(at, mark.size(), root);
        return body;
    }

    void send(httplib::Response& res, Reply reply) const
    {
        res.status = reply.status;
        for (auto& [name, value] : reply.headers)
            res.set_header(name.c_str(), value);
        const bool json = reply.contentType.find("json") != std::string::npos;
        // Marks are read out in JSON only; a body of another type goes out byte for byte.
        setBody(res, json ? readOutUploads(std::move(reply.body)) : std::move(reply.body), reply.contentType);
    }

    void sendFile(httplib::Response& res, const Reply& reply, const std::string& file, const std::string& path) const
    {
        res.status = reply.status;
        for (auto& [name, value] : reply.headers)
            res.set_header(name.c_str(), value);
        // The file is opened at each request, so it may be replaced or turn up after serveFile().
        // If it cannot be sent, the rule's status and headers are dropped for a plain 404.
        if (!setFileBody(res, file, reply.contentType, options.maxFileBytes)) {
            res = httplib::Response();
            notFound(path, res);
        }
    }

    static void notFound(const std::string& path, httplib::Response& res)
    {
        res.status = 404;
        setBody(res, missingBody(path), "application/json; charset=utf-8");
    }

    // The body is taken into the store.
    void storeObject(RecordedRequest& record, httplib::Response& res)
    {
        std::string keyId, secret;
        {
            std::lock_guard lock(mutex);
            keyId = objectKeyId;
            secret = objectKeySecret;
        }
        std::string contentType = record.header("Content-Type");
        // Without a secret the uploads are taken unsigned.
        if (!secret.empty()) {
            objectstore::Credentials credentials { keyId, secret, {} };
            // Worked out afresh from the request's own type, date and path; the Authorization
            // header must equal it to the letter.
            std::string expected = objectstore::authorization(credentials, "PUT", contentType, record.header("Date"), record.path);
            if (record.header("Authorization") != expected) {
                res.status = 403;
                res.set_content("<Error><Code>SignatureDoesNotMatch</Code></Error>", "application/xml");
                return;
            }
        }
        char etag[32];
        // Must come before the next line, which moves the body away. With a 64-bit size_t the text
        // takes at most 16 hex digits, two quotes and the closing zero, 19 bytes of the 32.
        std::snprintf(etag, sizeof etag, "\"%zx\"", std::hash<std::string> {}(record.body));
        auto data = std::make_shared<const std::string>(std::move(record.body));
        {
            std::lock_guard lock(mutex);
            // Storing over an existing path replaces the object and gives it a new, higher
            // version, by which objectList() shows the change.
            objects[record.path] = { contentType.empty() ? "application/octet-stream" : contentType, std::move(data), ++objectStores };
        }
        res.status = 200;
        res.set_header("ETag", etag);
    }

    // Gives false, leaving `res` untouched, when the path may not name a canned file or there is
    // none; answer() then sends the 404.
    bool serveCanned(const std::string& dir, const RecordedRequest& record, httplib::Response& res)
    {
        std::string path = collapseSlashes(record.path);
        // Closing slashes do not count, but a path of "/" alone keeps its one.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        if (!safeCannedPath(path))
            return false;
        // The app's paths and files it fetches by name; the documents beside them are the demo
        // services' state (the teams' passwords among them), not replies.
        const bool named = path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0;
        if (path.rfind(api::kRoot, 0) != 0 && !named)
            return false;
        // A file for the method goes before the general one: a GET of PATH tries PATH.GET.json and
        // then PATH.json.
        std::optional<std::string> text = readFile(dir + path + "." + record.method + ".json");
        if (!text)
            text = readFile(dir + path + ".json");
        if (!text)
            return false;
        auto value = core::parseJson(*text);
        // Text that does not parse goes out as written and unpaged. Text that does is written anew
        // by dump(), so its spacing may differ from the file's.
        if (!value) {
            res.status = 200;
            setBody(res, readOutUploads(std::move(*text)), "application/json; charset=utf-8");
            return true;
        }
        page(*value, record);
        res.status = 200;
        setBody(res, readOutUploads(value->dump()), "application/json; charset=utf-8");
        return true;
    }

    // Cuts the canned list (`data.list`, or a profile's `data.pageVo.list`) down to the page the
    // request asks for.
    static void page(nlohmann::json& reply, const RecordedRequest& record)
    {
        if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object())
            return;
        auto* paged = &reply["data"];
        // The list inside `pageVo` is cut only when `data` has no `list` of its own.
        if (!paged->contains("list") && paged->contains("pageVo") && (*paged)["pageVo"].is_object())
            paged = &(*paged)["pageVo"];
        auto& data = *paged;
        if (!data.contains("list") || !data["list"].is_array())
            return;
        auto body = record.json();
        // The body's numbers go before the query's; a negative one counts as not given, so the
        // query is asked next.
        int64_t pageNumber = fieldIntegerOr(body, "page", -1);
        int64_t size = fieldIntegerOr(body, "size", -1);
        if (pageNumber < 0 && record.hasQueryValue("page"))
            pageNumber = integerOf(record.queryValue("page")).value_or(-1);
        if (size < 0 && record.hasQueryValue("size"))
            size = integerOf(record.queryValue("size")).value_or(-1);
        // Unless both numbers are given and at least 1, the whole list stays as it is.
        if (pageNumber < 1 || size < 1)
            return;
        // A copy, because data["list"] is overwritten below.
        auto all = data["list"];
        int64_t total = static_cast<int64_t>(all.size());
        nlohmann::json rows = nlohmann::json::array();
        // Pages count from 1: page 2 of size 20 starts at row 20, and 45 rows make (45 + 19) / 20
        // = 3 pages. A page past the end has no rows, while `total` and `pages` still describe the
        // whole list.
        int64_t first = (pageNumber - 1) * size;
        for (int64_t i = first; i >= 0 && i < total && i < first + size; ++i)
            rows.push_back(all[static_cast<size_t>(i)]);
        data["list"] = rows;
        data["total"] = total;
        data["pages"] = (total + size - 1) / size;
        // `current` and `size` are brought up to date only where the document has them; `total`
        // and `pages` are written in any case.
        if (data.contains("current"))
            data["current"] = pageNumber;
        if (data.contains("size"))
            data["size"] = size;
    }
};

namespace {

    // The TLS server keeps httplib's own connection loop, with a listening queue as long as the
    // system allows (httplib's is five).
    class TlsServer final : public httplib::SSLServer {
    public:
        using SSLServer::SSLServer;
        // Calls listen() again on the socket httplib has opened, so it must come after
        // bind_to_any_port().
        bool widenQueue() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
    };

}

DevServer::DevServer()
    : DevServer(Options {})
{
}

DevServer::DevServer(Options options)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->options = std::move(options);
    // Copied out of the options because setCannedDir() may change it later, under the mutex.
    m_impl->cannedDir = m_impl->options.cannedDir;
}

DevServer::~DevServer()
{
    stop();
}

namespace {

    void serverError(httplib::Response& res)
    {
        res.status = 500;
        res.set_content(envelope(500, "server error"), "application/json; charset=utf-8");
    }

}

// Gives true once the connection loop runs, and at once if a server is set already. Plain HTTP is
// used unless both a certificate and a key file are named.
bool DevServer::start()
{
    if (m_impl->server || m_impl->plain)
        return true;
    auto& options = m_impl->options;
    // At least 8, so that it is not below the first number given to the TLS WorkerPool.
    const size_t connections = std::max<size_t>(options.maxConnections, 8);
    const double idleEnd = options.idleWorkerSeconds > 0 ? options.idleWorkerSeconds : 5;
    Impl* impl = m_impl.get();
    {
        std::lock_guard lock(m_impl->mutex);
        // A stopped server can be started again; left true, this would end every delay and hold at
        // once.
        m_impl->stopping = false;
    }
    if (options.certFile.empty() || options.keyFile.empty()) {
        ConnectionLimits limits;
        limits.headSeconds = options.headSeconds > 0 ? options.headSeconds : 3;
        limits.bodySeconds = options.bodySeconds > 0 ? options.bodySeconds : 10;
        limits.idleSeconds = options.keepAliveSeconds > 0 ? options.keepAliveSeconds : 5;
        limits.requestsPerConnection = std::max<size_t>(1, options.requestsPerConnection);
        limits.bodyBytes = options.maxBodyBytes;
        // A multipart form of the longest body counts twice: it must fit on its own.
        limits.bytesInFlight = std::max(options.maxBytesInFlight, 2 * options.maxBodyBytes);
        limits.mostWorkers = connections;
        limits.idleWorkerSeconds = idleEnd;
        // A request without the program's key is refused as its head arrives: its body is never
        // read, so strangers cannot take the room the program's own bodies need.
        auto admittedHead = [impl](const httplib::Request& head, httplib::Response& refusal) {
            // The same check handle() makes, done here while only the head is in.
            if (impl->admitted(head))
                return true;
            refuse(refusal);
            return false;
        };
        auto plain = std::make_unique<ConnectionServer>(
            limits, [impl](httplib::Request& req, httplib::Response& res) {
                // Does for plain HTTP what the exception handler does over TLS: anything thrown
                // while answering becomes a 500, and whatever was already set in the response is
                // dropped.
                try {
                    impl->handle(req, res);
                } catch (...) {
                    res = httplib::Response();
                    serverError(res);
                }
            },
            admittedHead);
        const int port = plain->bindLoopback();
        // Neither server is put in m_impl before its bind has worked, so a start that fails here
        // can be tried again.
        if (port <= 0)
            return false;
        m_impl->tls = false;
        m_impl->port = port;
        m_impl->plain = std::move(plain);
        // The thread works on the object through this pointer; stop() joins the thread before it
        // destroys the object.
        ConnectionServer* raw = m_impl->plain.get();
        m_impl->thread = core::startThread("the demo server's connections", [raw] { raw->serve(); });
        // stop() only takes effect once the accept loop runs: wait for it, so that a server
        // stopped right after its start does not keep accepting for ever.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!raw->serving() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return raw->serving();
    }

    // The TLS server keeps httplib's own connection loop.
    auto server = std::make_unique<TlsServer>(options.certFile.c_str(), options.keyFile.c_str());
    // Not valid when, for instance, the certificate or the key could not be loaded.
    if (!server->is_valid())
        return false;
    m_impl->tls = true;
    // httplib calls this when its loop starts and owns the pool it gets, so workerCount can only
    // be set from here.
    server->new_task_queue = [connections, idleEnd, impl] {
        auto* pool = new WorkerPool(8, connections, idleEnd);
        std::lock_guard lock(impl->mutex);
        impl->workerCount = [pool] { return pool->liveThreads(); };
        return pool;
    };
    // One request per connection: an idle kept-alive connection would hold stop() up.
    server->set_keep_alive_max_count(1);
    server->set_read_timeout(2, 0);
    server->set_write_timeout(5, 0);
    server->set_payload_max_length(options.maxBodyBytes);
    server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) { serverError(res); });
    // httplib calls this with the head read and the body not yet, so a refusal here comes before
    // any of the body is taken in.
    server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        auto refuse = [&res](int status, const char* why) {
            res.status = status;
            res.set_content(envelope(status, why), "application/json; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        };
        // Two lengths that disagree: which body is meant cannot be told.
        const size_t lengths = req.get_header_value_count("Content-Length");
        // Repeated lengths that agree pass; with one or none there is nothing to compare.
        for (size_t i = 1; i < lengths; ++i)
            if (req.get_header_value("Content-Length", i) != req.get_header_value("Content-Length", 0))
                return refuse(400, "conflicting Content-Length");
        const std::string length = req.get_header_value("Content-Length");
        // Eighteen digits stay below 10^18, which fits a 64-bit number, so a longer value is
        // refused before anything can overflow on it.
        if (lengths > 0 && (length.empty() || length.size() > 18 || length.find_first_not_of("0123456789") != std::string::npos))
            return refuse(400, "Content-Length is not a number");
        // A body sent in chunks is read whole before any limit applies: only bodies that say
        // their length up front are taken (and held to the limit), and never both at once.
        if (req.has_header("Transfer-Encoding"))
            return lengths > 0 ? refuse(400, "both Content-Length and Transfer-Encoding") : refuse(411, "a body needs its Content-Length");
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // httplib keeps its request: the handler takes a copy.
    auto handler = [impl](const httplib::Request& req, httplib::Response& res) {
        httplib::Request own = req;
        impl->handle(own, res);
    };
    // HEAD has no line of its own: httplib runs the GET handlers for it.
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Delete(".*", handler);
    server->Patch(".*", handler);
    server->Options(".*", handler);
    const int port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0 || !server->widenQueue())
        return false;
    m_impl->port = port;
    TlsServer* raw = server.get();
    m_impl->server = std::move(server);
    m_impl->thread = core::startThread("the demo server's connections", [raw] { raw->listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the same reason as above: httplib's stop() does nothing to a loop that is not
    // running yet.
    while (!raw->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return raw->is_running();
}

// Does nothing when no server is set, so it may be called twice. Rules, records and stored objects
// stay, and a later start() goes on with them, on a newly bound port.
void DevServer::stop()
{
    if (!m_impl->server && !m_impl->plain)
        return;
    {
        std::lock_guard lock(m_impl->mutex);
        // Must come before the loop is stopped: a request held in wait() would otherwise keep its
        // worker busy, and the join below waiting, until someone called release().
        m_impl->stopping = true;
    }
    m_impl->wake.notify_all();
    if (m_impl->plain)
        m_impl->plain->stopServing();
    else
        m_impl->server->stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
    {
        std::lock_guard lock(m_impl->mutex);
        // The function points at the pool, which ended with the loop.
        m_impl->workerCount = nullptr;
    }
    // Only after the join, since the thread uses these objects through raw pointers.
    m_impl->plain.reset();
    m_impl->server.reset();
    m_impl->port = 0;
}

// True from when start() has stored a server until stop() drops it; the connection loop itself is
// not asked.
bool DevServer::isRunning() const
{
    return m_impl->server != nullptr || m_impl->plain != nullptr;
}

size_t DevServer::workerThreads() const
{
    if (m_impl->plain)
        return m_impl->plain->workerThreads();
    std::lock_guard lock(m_impl->mutex);
    // Over TLS this is 0 until httplib has made its pool, and again after stop().
    return m_impl->workerCount ? m_impl->workerCount() : 0;
}

// Counted over plain HTTP only; a TLS server gives 0.
uint64_t DevServer::connectionsAccepted() const
{
    return m_impl->plain ? m_impl->plain->connectionsAccepted() : 0;
}

int DevServer::port() const
{
    return m_impl->port;
}

// Has no closing slash, and names port 0 while no server is started.
std::string DevServer::baseUrl() const
{
    return std::string(m_impl->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_impl->port);
}

// The test answer() makes, without a running server. The rule's method may be in any case, but
// `method` is compared as it stands.
bool DevServer::ruleMatches(const std::string& ruleMethod, const std::string& rulePath, const std::string& method, const std::string& path)
{
    Rule rule;
    rule.method = upper(ruleMethod);
    rule.path = rulePath;
    return rule.matches(method, path) || rule.matches(method, collapseSlashes(path));
}

void DevServer::reply(const std::string& method, const std::string& path, Reply reply)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->standing.push_back({ upper(method), path, std::move(reply), {}, {} });
}

void DevServer::setGate(Gate gate)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->gate = std::move(gate);
}

// An empty header name lets every request in. Name and value change under one lock, so admitted()
// cannot pair an old name with a new value.
void DevServer::admitOnly(std::string header, std::string value)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->admitHeader = std::move(header);
    m_impl->admitValue = std::move(value);
}

void DevServer::respond(const std::string& method, const std::string& path, Responder responder)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->standing.push_back({ upper(method), path, Reply {}, std::move(responder), {} });
}

void DevServer::reply(const std::string& method, const std::string& path, std::string jsonBody, int status)
{
    this->reply(method, path, Reply::json(std::move(jsonBody), status));
}

void DevServer::reply(const ApiRoute& route, Reply reply) { this->reply(route.method, route, std::move(reply)); }

void DevServer::reply(const std::string& method, const ApiRoute& route, Reply reply)
{
    // Takes and gives back the mutex itself, so it must run before the lock below: one thread
    // cannot lock a std::mutex twice.
    this->reply(method, route.routed(), std::move(reply));
    std::lock_guard lock(m_impl->mutex);
    m_impl->apiRoutes.push_back(&route);
}

void DevServer::respond(const ApiRoute& route, Responder responder) { respond(route.method, route, std::move(responder)); }

void DevServer::respond(const std::string& method, const ApiRoute& route, Responder responder)
{
    // Before the lock, as in reply(): this call locks the same mutex.
    respond(method, route.routed(), std::move(responder));
    std::lock_guard lock(m_impl->mutex);
    m_impl->apiRoutes.push_back(&route);
}

std::vector<const ApiRoute*> DevServer::apiRoutes() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->apiRoutes;
}

// Tried before the standing rules, so it overrides them for a single request.
void DevServer::replyOnce(const std::string& method, const std::string& path, Reply reply)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->once.push_back({ upper(method), path, std::move(reply), {}, {} });
}

void DevServer::serveFile(const std::string& path, std::string file, std::string contentType)
{
    Reply reply;
    reply.contentType = std::move(contentType);
    std::lock_guard lock(m_impl->mutex);
    // A rule for GET alone: a HEAD or POST to this path does not match it.
    m_impl->standing.push_back({ "GET", path, std::move(reply), {}, std::move(file) });
}

// Leaves the gate, the hook, the stored objects and the record as they are. A reply already taken
// from a rule is a copy, so one held in wait() still goes out.
void DevServer::clearReplies()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->once.clear();
    m_impl->standing.clear();
    m_impl->apiRoutes.clear();
}

void DevServer::release()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->releasedAll = m_impl->arrivals;
    }
    // Outside the block, so a woken handler does not run straight into the locked mutex. All are
    // woken because each compares its own arrival number.
    m_impl->wake.notify_all();
}

void DevServer::release(const std::string& gate)
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->releasedGates[gate] = m_impl->arrivals;
    }
    m_impl->wake.notify_all();
}

// Counts the requests held for a release, not those still waiting out their delay.
size_t DevServer::heldCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->holding;
}

void DevServer::setCannedDir(const std::string& dir)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->cannedDir = dir;
}

std::string DevServer::demoDir()
{
    auto isFolder = [](const std::string& path) {
        struct stat info { };
        return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    // A folder named at run time, then the program's own: share/firna/demo beside its bin/ (the
    // build tree has one as well), or demo/ beside it. Never a folder of the sources.
    std::string named = core::Settings::value("FIRNA_DEMO_DIR");
    // A named folder that does not exist is passed over without an error, and an empty result
    // means no folder was found.
    if (isFolder(named))
        return named;
    if (std::string bin = core::programFolder(); !bin.empty()) {
        for (const std::string& candidate : { bin + "/../share/firna/demo", bin + "/demo" })
            if (isFolder(candidate))
                return candidate;
    }
    return {};
}

void DevServer::requireObjectSignature(const std::string& keyId, const std::string& keySecret)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->objectKeyId = keyId;
    m_impl->objectKeySecret = keySecret;
}

// A copy, so the caller can go through it while more requests come in.
std::vector<RecordedRequest> DevServer::requests() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->recorded;
}

// Compares the path as it was sent, without its query and without reading repeated slashes as one.
std::vector<RecordedRequest> DevServer::requests(std::string_view path) const
{
    std::lock_guard lock(m_impl->mutex);
    std::vector<RecordedRequest> out;
    for (auto& r : m_impl->recorded)
        if (r.path == path)
            out.push_back(r);
    return out;
}

// Counts what is still kept, which falls short of all arrivals once recordLimit or clearRequests()
// has dropped some.
size_t DevServer::requestCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->recorded.size();
}

// The arrival count is not set back, so requests now held still match the releases that follow.
void DevServer::clearRequests()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->recorded.clear();
}

std::optional<std::string> DevServer::object(std::string_view path) const
{
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->objects.find(std::string(path));
    if (it == m_impl->objects.end())
        return std::nullopt;
    return *it->second.data;
}

// Sorted by path, as the map keeps them, not by version.
std::vector<DevServer::ObjectInfo> DevServer::objectList() const
{
    std::lock_guard lock(m_impl->mutex);
    std::vector<ObjectInfo> out;
    for (auto& [path, object] : m_impl->objects)
        out.push_back({ path, object.contentType, object.data->size(), object.version });
    return out;
}

std::optional<std::string> DevServer::objectContentType(std::string_view path) const
{
    std::lock_guard lock(m_impl->mutex);
    auto it = m_impl->objects.find(std::string(path));
    if (it == m_impl->objects.end())
        return std::nullopt;
    return it->second.contentType;
}

// Stores without the signature check a PUT request goes through, but counts as a store in the same
// way.
void DevServer::putObject(const std::string& path, std::string contentType, std::string data)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->objects[path] = { std::move(contentType), std::make_shared<const std::string>(std::move(data)), ++m_impl->objectStores };
}

// A reply still sending the bytes shares them and is not cut short. The store count does not move,
// so a removal shows only by the path being gone.
bool DevServer::removeObject(const std::string& path)
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->objects.erase(path) > 0;
}

// Both are replaced together. With an empty `oneAtATime` no request takes the extra lock, and they
// all run side by side.
void DevServer::setAfterRequest(AfterRequest hook, Watched oneAtATime)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->afterRequest = std::move(hook);
    m_impl->oneAtATime = std::move(oneAtATime);
}

std::vector<std::string> DevServer::objectPaths() const
{
    std::lock_guard lock(m_impl->mutex);
    std::vector<std::string> out;
    for (auto& entry : m_impl->objects)
        out.push_back(entry.first);
    return out;
}

bool DevServer::hasUploadMark(std::string_view body)
{
    // memmem: a list of thousands of records says "u" often, which string::find stops at.
    static constexpr std::string_view kMark = "upload:demo/";
    return memmem(body.data(), body.size(), kMark.data(), kMark.size()) != nullptr;
}

void DevServer::installAsAppServer() const
{
    // To be called after start(): before that the address would carry port 0.
    core::Settings::set("FIRNA_SERVER_URL", baseUrl());
    core::Settings::set("FIRNA_OSS_URL", baseUrl());
    core::Settings::set("FIRNA_CITY_LIST_URL", baseUrl() + "/");
}

}
