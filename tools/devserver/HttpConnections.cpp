#include "tools/devserver/HttpConnections.h"

#include "platform/core/Threads.h"
#include "platform/net/UrlEncoding.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <malloc.h>
#include <netinet/in.h>
#include <new>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace devserver {

// --- WorkerPool ---

WorkerPool::WorkerPool(size_t fewest, size_t most, double idleEnd, ThreadStarter starter)
    : m_starter(std::move(starter))
    , m_fewest(fewest)
    , m_most(std::max(most, fewest))
    , m_idleEnd(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(idleEnd)))
{
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < fewest; ++i)
        if (!spawn())
            break;
}

void WorkerPool::enqueue(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(fn));
        // Without a new thread the job waits for one of those there are.
        if (m_idle < m_jobs.size() && m_live < m_most)
            spawn();
    }
    m_wake.notify_one();
}

bool WorkerPool::submit(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_shutdown)
            return false;
        m_jobs.push_back(std::move(fn));
        if (m_idle < m_jobs.size() && m_live < m_most && !spawn()) {
            m_jobs.pop_back();
            return false;
        }
    }
    m_wake.notify_one();
    return true;
}

void WorkerPool::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_shutdown = true;
    }
    m_wake.notify_all();
    for (auto& worker : m_threads)
        if (worker.thread.joinable())
            worker.thread.join();
    m_threads.clear();
}

size_t WorkerPool::liveThreads()
{
    std::lock_guard lock(m_mutex);
    return m_live;
}

bool WorkerPool::spawn()
{
    // Threads that ended are joined here, so the list stays as long as the live ones.
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (*it->done) {
            it->thread.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<bool>(false);
    std::function<void()> body = [this, done] { run(done); };
    std::thread thread;
    try {
        thread = m_starter ? m_starter(std::move(body)) : std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    if (!thread.joinable())
        return false;
    ++m_live;
    m_threads.push_back({ std::move(thread), done });
    return true;
}

void WorkerPool::run(const std::shared_ptr<bool>& done)
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            const bool woke = m_wake.wait_for(lock, m_idleEnd, [this] { return m_shutdown || !m_jobs.empty(); });
            --m_idle;
            if ((m_shutdown && m_jobs.empty()) || (!woke && m_live > m_fewest)) {
                --m_live;
                *done = true;
                return;
            }
            if (m_jobs.empty())
                continue;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // A handler's failure is its request's answer (500); memory that runs out around it
        // (reading the request, writing the answer) leaves a connection half served: the
        // program says so and ends.
        try {
            job();
        } catch (const std::bad_alloc&) {
            core::cannotGoOn("out of memory in a worker of the demo server");
        }
    }
}

// --- ConnectionServer ---

namespace {

    using SteadyClock = std::chrono::steady_clock;

    double secondsNow() { return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count(); }

    bool sameWord(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
    }

    std::string_view trimmed(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        return text;
    }

    const char* reasonOf(int status)
    {
        switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "Status";
        }
    }

    // Reads the parameters of a header value ("form-data; name=\"file\"; filename=\"a.jpg\"").
    std::string parameterOf(std::string_view value, std::string_view name)
    {
        size_t at = value.find(';');
        while (at != std::string_view::npos) {
            const size_t next = value.find(';', at + 1);
            std::string_view part = trimmed(value.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
            const size_t equals = part.find('=');
            if (equals != std::string_view::npos && sameWord(trimmed(part.substr(0, equals)), name)) {
                std::string_view v = trimmed(part.substr(equals + 1));
                if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                    v = v.substr(1, v.size() - 2);
                return std::string(v);
            }
            at = next;
        }
        return {};
    }

    // A multipart/form-data body's parts into `files` (by name); false when it does not read.
    bool readMultipart(const std::string& contentType, const std::string& body, httplib::MultipartFormDataMap& files)
    {
        const std::string boundary = parameterOf(contentType, "boundary");
        if (boundary.empty())
            return false;
        const std::string delimiter = "--" + boundary;
        const std::string between = "\r\n" + delimiter;
        size_t at = body.find(delimiter);
        if (at == std::string::npos)
            return false;
        at += delimiter.size();
        for (;;) {
            if (body.compare(at, 2, "--") == 0)
                return true;
            if (body.compare(at, 2, "\r\n") != 0)
                return false;
            at += 2;
            const size_t headEnd = body.find("\r\n\r\n", at);
            if (headEnd == std::string::npos)
                return false;
            httplib::MultipartFormData part;
            const std::string_view heads(body.data() + at, headEnd - at);
            for (size_t line = 0; line <= heads.size();) {
                size_t end = heads.find("\r\n", line);
                if (end == std::string_view::npos)
                    end = heads.size();
                const std::string_view header = heads.substr(line, end - line);
                const size_t colon = header.find(':');
                if (colon != std::string_view::npos) {
                    const std::string_view name = trimmed(header.substr(0, colon));
                    const std::string_view value = trimmed(header.substr(colon + 1));
                    if (sameWord(name, "Content-Disposition")) {
                        part.name = parameterOf(value, "name");
                        part.filename = parameterOf(value, "filename");
                    } else if (sameWord(name, "Content-Type")) {
                        part.content_type = std::string(value);
                    }
                }
                line = end + 2;
            }
            const size_t dataStart = headEnd + 4;
            const size_t next = body.find(between, dataStart);
            if (next == std::string::npos)
                return false;
            part.content = body.substr(dataStart, next - dataStart);
            std::string name = part.name;
            files.emplace(std::move(name), std::move(part));
            at = next + between.size();
        }
    }

    // Waits until `fd` is ready for `events`, at most `seconds`.
    bool waitFor(int fd, short events, double seconds)
    {
        pollfd entry { fd, events, 0 };
        const auto until = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
            const int got = ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(0, left)));
            if (got > 0)
                return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
            if (got == 0 || errno != EINTR)
                return false;
        }
    }

    // Sends all of `data` on the (non-blocking) socket, waiting at most `seconds` for room each time.
    bool sendAll(int fd, std::string_view data, double seconds)
    {
        while (!data.empty()) {
            const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent > 0) {
                data.remove_prefix(static_cast<size_t>(sent));
                continue;
            }
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, seconds))
                continue;
            return false;
        }
        return true;
    }

    // A short answer sent without waiting (the socket does not block); then the connection ends.
    // What the client sent and nobody read is taken first (as much as is there, up to a bound):
    // closing over unread bytes would reset the connection and could lose the answer. `body`
    // (of `contentType`) is a few hundred bytes at most.
    void answerAndClose(int fd, int status, std::string_view body = {}, std::string_view contentType = {})
    {
        char chunk[16 * 1024];
        for (size_t drained = 0; drained < 1024 * 1024;) {
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got <= 0)
                break;
            drained += static_cast<size_t>(got);
        }
        std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) + "\r\nConnection: close\r\n";
        if (!contentType.empty())
            answer += "Content-Type: " + std::string(contentType) + "\r\n";
        answer += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        answer += body;
        (void)::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    enum class Stage {
        Waiting, // between requests, or gathering a head
        Body, // the head is read; its body arrives
    };

    struct Connection {
        int fd = -1;
        std::string buffer; // bytes received and not yet taken by a request
        size_t offset = 0; // where the untaken bytes begin
        size_t scanned = 0; // untaken bytes already searched for a head's end
        double deadline = 0; // steady seconds
        bool arriving = false; // a request's first bytes are here
        Stage stage = Stage::Waiting;
        size_t served = 0;
        std::string remoteIp;
        int remotePort = 0;
        // The request whose head has been read.
        httplib::Request request;
        size_t headLength = 0; // its head's bytes from offset
        size_t bodyLength = 0;
        size_t bodyCost = 0; // what its body holds on its way to the handler (a form's parts twice)
        size_t reserved = 0; // body bytes counted in the server's bytes in flight
        bool closeAfter = false; // its client asked the connection to end with it
        bool recheck = false; // back from a worker with bytes of the next request already here

        size_t unread() const { return buffer.size() - offset; }
        // Drops the bytes taken; a large body's room is given back, not kept for the next request.
        void compact()
        {
            if (offset == buffer.size()) {
                buffer.clear();
                offset = 0;
            } else if (offset > 16 * 1024) {
                buffer.erase(0, offset);
                offset = 0;
            }
            if (buffer.capacity() > 256 * 1024)
                buffer.shrink_to_fit();
        }
        bool whole() const { return stage == Stage::Body && unread() >= headLength + bodyLength; }
    };

    // What reading a head gave: 0 when it is not all here, 200 when it was read, else the status
    // it is refused with.
    int readHead(Connection& c, const ConnectionLimits& limits)
    {
        const std::string_view rest(c.buffer.data() + c.offset, c.unread());
        // Empty lines before a request line are skipped.
        size_t start = 0;
        while (start < rest.size() && (rest[start] == '\r' || rest[start] == '\n'))
            ++start;
        // Bytes that came before were searched already (but for an end that began among them).
        const size_t from = std::max(start, c.scanned > 3 ? c.scanned - 3 : 0);
        size_t end = rest.find("\r\n\r\n", from);
        size_t separator = 4;
        const size_t bare = rest.find("\n\n", from);
        if (bare != std::string_view::npos && (end == std::string_view::npos || bare < end)) {
            end = bare;
            separator = 2;
        }
        if (end == std::string_view::npos) {
            c.scanned = rest.size();
            return rest.size() > limits.headBytes ? 431 : 0;
        }
        c.scanned = 0;
        c.headLength = end + separator;
        if (c.headLength > limits.headBytes)
            return 431;

        httplib::Request request;
        const std::string_view head = rest.substr(start, end - start);
        size_t lineEnd = head.find('\n');
        const std::string_view line = trimmed(head.substr(0, lineEnd));
        const size_t firstSpace = line.find(' ');
        const size_t lastSpace = line.rfind(' ');
        if (firstSpace == std::string_view::npos || lastSpace == firstSpace)
            return 400;
        request.method = std::string(line.substr(0, firstSpace));
        request.target = std::string(trimmed(line.substr(firstSpace + 1, lastSpace - firstSpace - 1)));
        request.version = std::string(line.substr(lastSpace + 1));
        if (request.method.empty() || request.target.empty() || request.target.find(' ') != std::string::npos
            || (request.version != "HTTP/1.1" && request.version != "HTTP/1.0"))
            return 400;
        for (size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 1; at < head.size();) {
            size_t next = head.find('\n', at);
            if (next == std::string_view::npos)
                next = head.size();
            const std::string_view header = head.substr(at, next - at);
            at = next + 1;
            if (trimmed(header).empty())
                continue;
            const size_t colon = header.find(':');
            // A folded line or a name with blanks reads two ways: refused.
            if (colon == std::string_view::npos || colon == 0 || header.front() == ' ' || header.front() == '\t'
                || header.substr(0, colon).find_first_of(" \t") != std::string_view::npos)
                return 400;
            request.headers.emplace(std::string(header.substr(0, colon)), std::string(trimmed(header.substr(colon + 1))));
        }

        // Two lengths that disagree: which body is meant cannot be told. A body sent in chunks
        // has no length to hold to the bound before it is read: only bodies that say their
        // length up front are taken, and never both at once.
        const size_t lengths = request.get_header_value_count("Content-Length");
        for (size_t i = 1; i < lengths; ++i)
            if (request.get_header_value("Content-Length", i) != request.get_header_value("Content-Length", 0))
                return 400;
        if (request.has_header("Transfer-Encoding"))
            return lengths > 0 ? 400 : 411;
        size_t length = 0;
        if (lengths > 0) {
            const std::string text = request.get_header_value("Content-Length");
            if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
                return 400;
            length = static_cast<size_t>(std::stoull(text));
        }
        if (length > limits.bodyBytes)
            return 413;

        const std::string connection = request.get_header_value("Connection");
        c.closeAfter = request.version == "HTTP/1.0" ? !sameWord(connection, "keep-alive") : sameWord(connection, "close");
        const std::string target = request.target;
        const size_t mark = target.find('?');
        request.path = net::percentDecode(std::string_view(target).substr(0, mark), false);
        if (mark != std::string::npos) {
            const std::string_view query = std::string_view(target).substr(mark + 1);
            for (size_t at = 0; at <= query.size();) {
                size_t next = query.find('&', at);
                if (next == std::string_view::npos)
                    next = query.size();
                const std::string_view pair = query.substr(at, next - at);
                if (!pair.empty()) {
                    const size_t equals = pair.find('=');
                    request.params.emplace(net::percentDecode(pair.substr(0, equals), true),
                        equals == std::string_view::npos ? std::string() : net::percentDecode(pair.substr(equals + 1), true));
                }
                at = next + 1;
            }
        }
        c.bodyLength = length;
        // A multipart form's parts are copied out of its body: held twice.
        const bool form = request.get_header_value("Content-Type").rfind("multipart/form-data", 0) == 0;
        c.bodyCost = form ? 2 * length : length;
        c.request = std::move(request);
        return 200;
    }

}

struct ConnectionServer::Impl {
    ConnectionLimits limits;
    Handler handler;
    HeadCheck headCheck;
    int listener = -1;
    int wakeFd = -1;
    std::atomic<bool> running { false };
    std::atomic<bool> stopping { false };
    std::atomic<uint64_t> accepted { 0 };
    std::unique_ptr<WorkerPool> pool;

    mutable std::mutex mutex; // guards what follows
    std::vector<std::shared_ptr<Connection>> returned; // kept-alive connections back from the workers
    std::set<int> busy; // sockets being served by a worker
    size_t open = 0; // connections held, waiting or served
    size_t inFlight = 0; // body bytes reserved
    size_t freedSinceTrim = 0; // body bytes given up since memory was last given back
    size_t serving = 0; // requests handed to a worker whose bodies are not gone yet

    void wake()
    {
        const uint64_t one = 1;
        if (wakeFd >= 0)
            (void)!::write(wakeFd, &one, sizeof one);
    }

    bool reserve(Connection& c)
    {
        std::lock_guard lock(mutex);
        if (c.bodyCost > limits.bytesInFlight - std::min(inFlight, limits.bytesInFlight))
            return false;
        inFlight += c.bodyCost;
        c.reserved = c.bodyCost;
        return true;
    }

    void unreserve(Connection& c)
    {
        std::lock_guard lock(mutex);
        inFlight -= std::min(inFlight, c.reserved);
        freedSinceTrim += c.reserved;
        c.reserved = 0;
    }

    // Once no body is held any more after a megabyte or more of them, the memory they took goes
    // back to the system (the allocator keeps freed memory of its own otherwise). `served`: a
    // worker's request whose body is gone now. malloc_trim gives back the free blocks of every
    // thread's heap, but not the free end of a thread's own heap, where a large body freed last
    // may lie: large blocks are mapped on their own (`mapLargeBlocksApart`), so those go back
    // as they are freed.
    void giveBackMemory(bool served)
    {
        {
            std::lock_guard lock(mutex);
            if (served)
                --serving;
            if (inFlight > 0 || serving > 0 || freedSinceTrim < kTrimAfterBytes)
                return;
            freedSinceTrim = 0;
        }
        ::malloc_trim(0);
    }
    static constexpr size_t kTrimAfterBytes = 1024 * 1024;

    // Requests being answered end now: their reads and writes fail at once.
    void cutBusy()
    {
        std::lock_guard lock(mutex);
        for (int fd : busy)
            ::shutdown(fd, SHUT_RDWR);
    }

    // After the accept loop's last turn: the workers end and the kept connections close.
    void finish()
    {
        cutBusy();
        if (pool) {
            pool->shutdown();
            pool.reset();
        }
        std::lock_guard lock(mutex);
        for (auto& c : returned)
            ::close(c->fd);
        open -= std::min(open, returned.size());
        returned.clear();
    }

    // The provider's `length` bytes, as it gives them; false when it gives up or the client is gone.
    bool sendProvided(int fd, httplib::Response& response, size_t length)
    {
        size_t offset = 0;
        bool ok = true;
        httplib::DataSink sink;
        sink.write = [&](const char* data, size_t size) {
            size = std::min(size, length - offset);
            ok = ok && sendAll(fd, std::string_view(data, size), limits.writeSeconds);
            if (ok)
                offset += size;
            return ok;
        };
        sink.is_writable = [&] { return ok; };
        sink.done = [] {};
        while (ok && offset < length) {
            const size_t before = offset;
            if (!response.content_provider_(offset, length - offset, sink) || offset == before)
                ok = false;
        }
        response.content_provider_success_ = ok;
        return ok;
    }

    // Ends a connection held by the accept loop, with a short answer or none.
    void drop(Connection& c, int status, std::string_view body = {}, std::string_view contentType = {})
    {
        if (status)
            answerAndClose(c.fd, status, body, contentType);
        else
            ::close(c.fd);
        c.fd = -1;
        unreserve(c);
        std::lock_guard lock(mutex);
        --open;
    }

    // The whole request at the front of the connection's bytes: answered, then the connection is
    // handed back to wait for the next one, or closed.
    void serveRequest(const std::shared_ptr<Connection>& c)
    {
        httplib::Request request = std::move(c->request);
        const size_t bodyStart = c->offset + c->headLength, bodyEnd = bodyStart + c->bodyLength;
        if (c->bodyLength > 0 && bodyEnd == c->buffer.size()) {
            // Nothing of a next request behind it: the bytes as they came become the body, moved
            // down in place, not copied.
            request.body = std::move(c->buffer);
            request.body.erase(0, bodyStart);
            c->buffer = std::string();
            c->offset = 0;
        } else {
            request.body.assign(c->buffer, bodyStart, c->bodyLength);
            c->offset = bodyEnd;
        }
        c->stage = Stage::Waiting;
        request.remote_addr = c->remoteIp;
        request.remote_port = c->remotePort;
        request.local_addr = "127.0.0.1";
        request.local_port = -1;
        const bool last = ++c->served >= limits.requestsPerConnection || stopping || c->closeAfter;

        httplib::Response response;
        const std::string contentType = request.get_header_value("Content-Type");
        if (contentType.rfind("multipart/form-data", 0) == 0 && !readMultipart(contentType, request.body, request.files)) {
            response.status = 400;
        } else {
            try {
                handler(request, response);
            } catch (...) {
                response = httplib::Response();
                response.status = 500;
            }
        }
        if (response.status < 100 || response.status > 999)
            response.status = 500;
        unreserve(*c);

        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonOf(response.status) + "\r\n";
        for (const auto& [name, value] : response.headers) {
            if (sameWord(name, "Content-Length") || sameWord(name, "Connection") || sameWord(name, "Keep-Alive")
                || sameWord(name, "Transfer-Encoding"))
                continue;
            // A header that would split the answer is left out.
            if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
                continue;
            head += name + ": " + value + "\r\n";
        }
        // A content provider gives the body a piece at a time (a file, a stored object).
        const bool provided = response.content_provider_ && !response.is_chunked_content_provider_;
        const size_t length = provided ? response.content_length_ : response.body.size();
        head += "Content-Length: " + std::to_string(length) + "\r\n";
        if (last)
            head += "Connection: close\r\n";
        else
            head += "Connection: keep-alive\r\nKeep-Alive: timeout=" + std::to_string(static_cast<long>(std::max(1.0, limits.idleSeconds)))
                + ", max=" + std::to_string(limits.requestsPerConnection - c->served) + "\r\n";
        head += "\r\n";
        const bool headOnly = request.method == "HEAD";
        bool sent = sendAll(c->fd, head, limits.writeSeconds);
        if (sent && !headOnly && provided)
            sent = sendProvided(c->fd, response, length);
        else if (sent && !headOnly)
            sent = sendAll(c->fd, response.body, limits.writeSeconds);
        const bool keep = sent && !last && !stopping;
        {
            std::lock_guard lock(mutex);
            busy.erase(c->fd);
            if (keep) {
                c->compact();
                c->arriving = c->unread() > 0;
                c->recheck = c->arriving;
                c->deadline = secondsNow() + (c->arriving ? limits.headSeconds : limits.idleSeconds);
                returned.push_back(c);
            }
        }
        if (keep) {
            wake();
            return;
        }
        if (sent)
            ::shutdown(c->fd, SHUT_WR);
        ::close(c->fd);
        c->fd = -1;
        {
            std::lock_guard lock(mutex);
            --open;
        }
        wake(); // room for the listening queue
    }

    // What the bytes gathered so far allow: the head read (its check passed and its body's room
    // reserved), a refusal, or more waiting. True when the connection was dropped.
    bool advance(Connection& c, double now)
    {
        if (c.stage != Stage::Waiting || !c.arriving)
            return false;
        const int status = readHead(c, limits);
        if (status == 0)
            return false;
        if (status != 200) {
            drop(c, status);
            return true;
        }
        // A request its head refuses goes no further: its body is never read or given room.
        if (headCheck) {
            httplib::Response refusal;
            if (!headCheck(c.request, refusal)) {
                drop(c, refusal.status >= 400 && refusal.status <= 599 ? refusal.status : 403, refusal.body, refusal.get_header_value("Content-Type"));
                return true;
            }
        }
        if (!reserve(c)) {
            drop(c, 503);
            return true;
        }
        c.stage = Stage::Body;
        // A large body arrives into room made for it once (growing the buffer as it comes would
        // hold up to twice its length).
        if (c.bodyLength > 64 * 1024) {
            c.buffer.erase(0, c.offset);
            c.offset = 0;
            c.buffer.reserve(c.headLength + c.bodyLength);
        }
        if (!c.whole()) {
            c.deadline = now + limits.bodySeconds;
            // A client that waits to be told to send its body is told.
            if (sameWord(c.request.get_header_value("Expect"), "100-continue")) {
                static const char goOn[] = "HTTP/1.1 100 Continue\r\n\r\n";
                (void)::send(c.fd, goOn, sizeof goOn - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
        return false;
    }

    // Reads what a waiting connection has (`events` as polled) and moves its request on. True
    // when a whole request is there to serve; otherwise the connection waits on, or it was
    // dropped (its fd is -1 then): gone, refused or out of time.
    bool readFrom(Connection& c, short events, double now)
    {
        // Requests sent one behind the other: the next one may be here already.
        if (c.recheck) {
            c.recheck = false;
            if (advance(c, now))
                return false;
        }
        bool gone = false;
        if (events & (POLLIN | POLLHUP | POLLERR)) {
            char chunk[16 * 1024];
            for (;;) {
                // A head is read in chunks up to its bound; a body no further than its end.
                size_t room = sizeof chunk;
                if (c.stage == Stage::Body)
                    room = std::min(room, c.headLength + c.bodyLength - std::min(c.unread(), c.headLength + c.bodyLength));
                else if (c.unread() > limits.headBytes)
                    room = 0;
                if (room == 0)
                    break;
                const ssize_t got = ::recv(c.fd, chunk, room, 0);
                if (got > 0) {
                    if (!c.arriving) {
                        c.arriving = true;
                        // A kept-alive connection's next request has its own time; a new
                        // connection's time began when it opened.
                        c.deadline = c.served > 0 ? now + limits.headSeconds : std::min(c.deadline, now + limits.headSeconds);
                    }
                    c.buffer.append(chunk, static_cast<size_t>(got));
                    if (advance(c, now))
                        return false;
                    continue;
                }
                if (got < 0 && errno == EINTR)
                    continue;
                gone = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                break;
            }
        }
        if (c.whole())
            return true;
        if (gone)
            drop(c, 0);
        else if (c.deadline <= now)
            drop(c, c.arriving ? 408 : 0); // an idle kept-alive one just closes
        return false;
    }

    // A whole request goes to a worker; when none can take it, it is refused.
    void dispatch(std::shared_ptr<Connection> c)
    {
        {
            std::lock_guard lock(mutex);
            busy.insert(c->fd);
            ++serving;
        }
        if (!pool->submit([this, c]() mutable {
                serveRequest(c);
                // The connection's bytes go first (unless it is kept for its next request), so
                // that what is given back includes them.
                c.reset();
                giveBackMemory(true);
            })) {
            {
                std::lock_guard lock(mutex);
                busy.erase(c->fd);
                --serving;
            }
            drop(*c, 503);
        }
    }

    // New connections, while there is room for them, join `waiting`.
    void acceptNew(std::vector<std::shared_ptr<Connection>>& waiting, double now)
    {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (open >= limits.openConnections)
                    break;
            }
            sockaddr_in peer {};
            socklen_t length = sizeof peer;
            const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                break;
            ++accepted;
            int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto c = std::make_shared<Connection>();
            c->fd = fd;
            char text[INET_ADDRSTRLEN] = "";
            ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            c->remoteIp = text;
            c->remotePort = ntohs(peer.sin_port);
            c->deadline = now + limits.headSeconds; // one that says nothing is let go too
            {
                std::lock_guard lock(mutex);
                ++open;
            }
            waiting.push_back(std::move(c));
        }
    }
};

ConnectionServer::ConnectionServer(ConnectionLimits limits, Handler handler, HeadCheck check)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->limits = std::move(limits);
    m_impl->handler = std::move(handler);
    m_impl->headCheck = std::move(check);
}

ConnectionServer::~ConnectionServer()
{
    stopServing();
    m_impl->finish();
    if (m_impl->listener >= 0)
        ::close(m_impl->listener);
    if (m_impl->wakeFd >= 0)
        ::close(m_impl->wakeFd);
}

// The allocator serves a large block from a thread's heap once a block of that size was freed
// (its mapping threshold rises with each one, up to 32 MB): a body of megabytes then lies in the
// heap of the thread that read it, and what is freed at a heap's end stays resident until the
// heap grows past a bound that rose too. With the threshold fixed, a block of a megabyte or more
// is a mapping of its own, unmapped when it is freed, and a heap keeps at most a megabyte free at
// its end. For the whole process, once: the embedded server's bodies come from the same
// allocator as the program's.
namespace {

    void mapLargeBlocksApart()
    {
        static const bool done = [] {
            constexpr int kLarge = 1024 * 1024;
            return ::mallopt(M_MMAP_THRESHOLD, kLarge) == 1 && ::mallopt(M_TRIM_THRESHOLD, kLarge) == 1;
        }();
        (void)done;
    }

}

int ConnectionServer::bindLoopback()
{
    mapLargeBlocksApart();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // A burst of connections waits in the queue instead of being dropped (and tried again a
    // second later by the client's system).
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    m_impl->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_impl->wakeFd < 0) {
        ::close(fd);
        return -1;
    }
    m_impl->listener = fd;
    const ConnectionLimits& limits = m_impl->limits;
    m_impl->pool = std::make_unique<WorkerPool>(limits.fewestWorkers, limits.mostWorkers, limits.idleWorkerSeconds, limits.startThread);
    return ntohs(address.sin_port);
}

bool ConnectionServer::serving() const { return m_impl->running; }

size_t ConnectionServer::workerThreads() const { return m_impl->pool ? m_impl->pool->liveThreads() : 0; }

uint64_t ConnectionServer::connectionsAccepted() const { return m_impl->accepted; }

void ConnectionServer::stopServing()
{
    m_impl->stopping = true;
    m_impl->wake();
    m_impl->cutBusy();
}

void ConnectionServer::serve()
{
    Impl& impl = *m_impl;
    if (impl.listener < 0 || !impl.pool)
        return;
    std::vector<std::shared_ptr<Connection>> waiting; // between requests, or gathering one
    impl.running = true;
    std::vector<pollfd> polled;
    while (!impl.stopping) {
        size_t open;
        {
            std::lock_guard lock(impl.mutex);
            for (auto& c : impl.returned)
                waiting.push_back(std::move(c));
            impl.returned.clear();
            open = impl.open;
        }
        double now = secondsNow();
        double nextDeadline = now + 1;
        for (auto& c : waiting)
            nextDeadline = std::min(nextDeadline, c->deadline);
        const bool accepting = open < impl.limits.openConnections;
        polled.clear();
        polled.push_back({ impl.wakeFd, POLLIN, 0 });
        polled.push_back({ accepting ? impl.listener : -1, POLLIN, 0 });
        for (auto& c : waiting)
            polled.push_back({ c->fd, POLLIN, 0 });
        // A connection handed back may hold the next request already (requests sent one behind
        // the other): it is looked at without waiting.
        const bool recheck = std::any_of(waiting.begin(), waiting.end(), [](auto& c) { return c->recheck; });
        const int timeout = recheck ? 0 : static_cast<int>(std::clamp((nextDeadline - now) * 1000.0 + 1, 0.0, 1000.0));
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR)
            break;
        if (polled[0].revents) {
            uint64_t count;
            (void)!::read(impl.wakeFd, &count, sizeof count);
        }
        now = secondsNow();
        std::vector<std::shared_ptr<Connection>> ready;
        for (size_t i = 0, n = waiting.size(); i < n; ++i) {
            auto& c = waiting[i];
            if (impl.readFrom(*c, polled[i + 2].revents, now))
                ready.push_back(std::move(c));
            else if (c->fd < 0)
                c.reset();
        }
        waiting.erase(std::remove(waiting.begin(), waiting.end(), nullptr), waiting.end());
        impl.giveBackMemory(false); // bodies of connections let go
        for (auto& c : ready)
            impl.dispatch(std::move(c));
        if (accepting && (polled[1].revents & POLLIN))
            impl.acceptNew(waiting, now);
    }
    for (auto& c : waiting)
        impl.drop(*c, 0);
    impl.finish();
    impl.running = false;
}

}
