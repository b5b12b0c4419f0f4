#include "tools/devserver/HttpConnections.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

// --- WorkerPool ---

WorkerPool::WorkerPool(size_t fewest, size_t most, double idleEnd)
    : m_fewest(fewest)
    , m_most(std::max(most, fewest))
    , m_idleEnd(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(idleEnd)))
{
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < fewest; ++i)
        spawn();
}

void WorkerPool::enqueue(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(fn));
        if (m_idle < m_jobs.size() && m_live < m_most)
            spawn();
    }
    m_wake.notify_one();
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

void WorkerPool::spawn()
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
    ++m_live;
    m_threads.push_back({ std::thread([this, done] {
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
                                 job();
                             }
                         }),
        done });
}

// --- ConnectionServer ---

namespace {

    using SteadyClock = std::chrono::steady_clock;

    // Set by the logger while a worker answers a request that ends its connection.
    thread_local bool t_closeAfter = false;

    double secondsNow() { return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count(); }

    struct Connection {
        int fd = -1;
        std::string buffer; // bytes received and not yet read by the request parser
        size_t offset = 0; // where the unread bytes begin
        double deadline = 0; // steady seconds
        bool arriving = false; // a request's first bytes are here
        size_t served = 0;
        std::string remoteIp;
        int remotePort = 0;

        size_t unread() const { return buffer.size() - offset; }
        void compact()
        {
            if (offset == buffer.size()) {
                buffer.clear();
                offset = 0;
            } else if (offset > 16 * 1024) {
                buffer.erase(0, offset);
                offset = 0;
            }
        }
        // Whether the unread bytes hold a whole request line and headers.
        bool headComplete() const
        {
            const std::string_view rest(buffer.data() + offset, unread());
            return rest.find("\r\n\r\n") != std::string_view::npos || rest.find("\n\n") != std::string_view::npos;
        }
    };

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

    // A request's bytes as httplib reads them: first what the connection gathered, then the socket.
    class ConnectionStream final : public httplib::Stream {
    public:
        ConnectionStream(Connection& connection, double readSeconds, double writeSeconds)
            : m_c(connection)
            , m_read(readSeconds)
            , m_write(writeSeconds)
        {
        }

        bool is_readable() const override { return m_c.unread() > 0 || waitFor(m_c.fd, POLLIN, m_read); }
        bool is_writable() const override { return waitFor(m_c.fd, POLLOUT, m_write); }

        ssize_t read(char* ptr, size_t size) override
        {
            if (m_c.unread() == 0) {
                m_c.compact();
                char chunk[16 * 1024];
                for (;;) {
                    const ssize_t got = ::recv(m_c.fd, chunk, sizeof chunk, 0);
                    if (got > 0) {
                        m_c.buffer.append(chunk, static_cast<size_t>(got));
                        break;
                    }
                    if (got == 0)
                        return 0;
                    if (errno == EINTR)
                        continue;
                    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(m_c.fd, POLLIN, m_read))
                        return -1;
                }
            }
            const size_t n = std::min(size, m_c.unread());
            std::memcpy(ptr, m_c.buffer.data() + m_c.offset, n);
            m_c.offset += n;
            return static_cast<ssize_t>(n);
        }

        ssize_t write(const char* ptr, size_t size) override
        {
            for (;;) {
                const ssize_t sent = ::send(m_c.fd, ptr, size, MSG_NOSIGNAL);
                if (sent >= 0)
                    return sent;
                if (errno == EINTR)
                    continue;
                if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(m_c.fd, POLLOUT, m_write))
                    return -1;
            }
        }

        void get_remote_ip_and_port(std::string& ip, int& port) const override
        {
            ip = m_c.remoteIp;
            port = m_c.remotePort;
        }

        void get_local_ip_and_port(std::string& ip, int& port) const override
        {
            sockaddr_in address {};
            socklen_t length = sizeof address;
            char text[INET_ADDRSTRLEN] = "";
            if (::getsockname(m_c.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
                ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
            ip = text;
            port = ntohs(address.sin_port);
        }

        socket_t socket() const override { return m_c.fd; }

    private:
        Connection& m_c;
        double m_read, m_write;
    };

    // A short answer sent without waiting (the socket does not block); then the connection ends.
    // What the client sent and nobody read is taken first (as much as is there, up to a bound):
    // closing over unread bytes would reset the connection and could lose the answer.
    void answerAndClose(int fd, const char* statusLine)
    {
        char chunk[16 * 1024];
        for (size_t drained = 0; drained < 1024 * 1024;) {
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got <= 0)
                break;
            drained += static_cast<size_t>(got);
        }
        const std::string answer = std::string("HTTP/1.1 ") + statusLine + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        (void)::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

}

struct ConnectionServer::Impl {
    ConnectionLimits limits;
    int listener = -1;
    int wakeFd = -1;
    std::atomic<bool> running { false };
    std::atomic<bool> stopping { false };
    std::atomic<uint64_t> accepted { 0 };
    std::unique_ptr<WorkerPool> pool;

    std::mutex mutex; // guards what follows
    std::vector<std::unique_ptr<Connection>> returned; // kept-alive connections back from the workers
    std::set<int> busy; // sockets being served by a worker
    size_t open = 0; // connections held, waiting or served

    void wake()
    {
        const uint64_t one = 1;
        if (wakeFd >= 0)
            (void)!::write(wakeFd, &one, sizeof one);
    }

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

    void closed()
    {
        {
            std::lock_guard lock(mutex);
            --open;
        }
        wake(); // room for the listening queue
    }
};

ConnectionServer::ConnectionServer(ConnectionLimits limits)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->limits = limits;
    set_keep_alive_max_count(std::max<size_t>(1, limits.requestsPerConnection));
    set_keep_alive_timeout(static_cast<time_t>(std::max(1.0, limits.idleSeconds)));
    // A refusal may leave its body unread: the connection ends with it, so the rest is never
    // read as a request of its own.
    set_logger([](const httplib::Request&, const httplib::Response& res) {
        if (res.status == 400 || res.status == 408 || res.status == 411 || res.status == 413 || res.status == 414 || res.status == 431)
            t_closeAfter = true;
    });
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

int ConnectionServer::bindLoopback()
{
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
    m_impl->pool = std::make_unique<WorkerPool>(m_impl->limits.fewestWorkers, m_impl->limits.mostWorkers, m_impl->limits.idleWorkerSeconds);
    return ntohs(address.sin_port);
}

bool ConnectionServer::serving() const { return m_impl->running; }

size_t ConnectionServer::workerThreads() const { return m_impl->pool ? m_impl->pool->liveThreads() : 0; }

uint64_t ConnectionServer::connectionsAccepted() const { return m_impl->accepted; }

bool ConnectionServer::serveOne(void* connection, bool lastRequest, bool& closed)
{
    auto& c = *static_cast<Connection*>(connection);
    ConnectionStream stream(c, static_cast<double>(read_timeout_sec_) + static_cast<double>(read_timeout_usec_) / 1e6,
        static_cast<double>(write_timeout_sec_) + static_cast<double>(write_timeout_usec_) / 1e6);
    t_closeAfter = false;
    const bool ok = process_request(stream, lastRequest, closed, nullptr);
    closed = closed || t_closeAfter;
    return ok;
}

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
    const ConnectionLimits limits = impl.limits;
    std::vector<std::unique_ptr<Connection>> waiting; // between requests, or gathering a head
    impl.running = true;

    // A connection whose head is whole goes to a worker, which serves it (and the requests
    // already behind it), then hands it back to wait for the next one or closes it.
    auto dispatch = [this, &impl, limits](std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(impl.mutex);
            impl.busy.insert(connection->fd);
        }
        Connection* raw = connection.release();
        impl.pool->enqueue([this, &impl, limits, raw] {
            std::unique_ptr<Connection> c(raw);
            bool keep = false;
            for (;;) {
                const bool last = ++c->served >= limits.requestsPerConnection || impl.stopping;
                bool closed = false;
                const bool ok = serveOne(c.get(), last, closed);
                keep = ok && !closed && !last && !impl.stopping;
                if (!keep || !c->headComplete())
                    break;
            }
            {
                std::lock_guard lock(impl.mutex);
                impl.busy.erase(c->fd);
                if (keep) {
                    c->compact();
                    c->arriving = c->unread() > 0;
                    c->deadline = secondsNow() + (c->arriving ? limits.headSeconds : limits.idleSeconds);
                    impl.returned.push_back(std::move(c));
                }
            }
            if (c) {
                ::close(c->fd);
                impl.closed();
            } else {
                impl.wake();
            }
        });
    };
    auto drop = [&impl](Connection& c, const char* statusLine) {
        if (statusLine)
            answerAndClose(c.fd, statusLine);
        else
            ::close(c.fd);
        c.fd = -1;
        std::lock_guard lock(impl.mutex);
        --impl.open;
    };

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
        const bool accepting = open < limits.openConnections;
        polled.clear();
        polled.push_back({ impl.wakeFd, POLLIN, 0 });
        polled.push_back({ accepting ? impl.listener : -1, POLLIN, 0 });
        for (auto& c : waiting)
            polled.push_back({ c->fd, POLLIN, 0 });
        // Bytes already gathered may hold a whole head (requests sent one behind the other).
        bool gathered = std::any_of(waiting.begin(), waiting.end(), [](auto& c) { return c->arriving && c->headComplete(); });
        const int timeout = gathered ? 0 : static_cast<int>(std::clamp((nextDeadline - now) * 1000.0 + 1, 0.0, 1000.0));
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR)
            break;
        if (polled[0].revents) {
            uint64_t count;
            (void)!::read(impl.wakeFd, &count, sizeof count);
        }
        now = secondsNow();
        std::vector<std::unique_ptr<Connection>> ready;
        for (size_t i = 0, n = waiting.size(); i < n; ++i) {
            auto& c = waiting[i];
            bool gone = false;
            if (polled[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) {
                char chunk[16 * 1024];
                for (;;) {
                    const ssize_t got = ::recv(c->fd, chunk, sizeof chunk, 0);
                    if (got > 0) {
                        if (!c->arriving) {
                            c->arriving = true;
                            // A kept-alive connection's next request has its own time; a new
                            // connection's time began when it opened.
                            c->deadline = c->served > 0 ? now + limits.headSeconds : std::min(c->deadline, now + limits.headSeconds);
                        }
                        c->buffer.append(chunk, static_cast<size_t>(got));
                        if (c->unread() > limits.headBytes)
                            break;
                        continue;
                    }
                    if (got < 0 && errno == EINTR)
                        continue;
                    gone = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                    break;
                }
            }
            if (c->arriving && c->headComplete())
                ready.push_back(std::move(c));
            else if (gone)
                drop(*c, nullptr);
            else if (c->unread() > limits.headBytes)
                drop(*c, "431 Request Header Fields Too Large");
            else if (c->deadline <= now)
                drop(*c, c->arriving ? "408 Request Timeout" : nullptr); // an idle kept-alive one just closes
            if (c && c->fd < 0)
                c.reset();
        }
        waiting.erase(std::remove(waiting.begin(), waiting.end(), nullptr), waiting.end());
        for (auto& c : ready)
            dispatch(std::move(c));
        // New connections, while there is room for them.
        if (accepting && (polled[1].revents & POLLIN)) {
            for (;;) {
                {
                    std::lock_guard lock(impl.mutex);
                    if (impl.open >= limits.openConnections)
                        break;
                }
                sockaddr_in peer {};
                socklen_t length = sizeof peer;
                const int fd = ::accept4(impl.listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0)
                    break;
                ++impl.accepted;
                int yes = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                auto c = std::make_unique<Connection>();
                c->fd = fd;
                char text[INET_ADDRSTRLEN] = "";
                ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
                c->remoteIp = text;
                c->remotePort = ntohs(peer.sin_port);
                c->deadline = now + limits.headSeconds; // one that says nothing is let go too
                {
                    std::lock_guard lock(impl.mutex);
                    ++impl.open;
                }
                waiting.push_back(std::move(c));
            }
        }
    }
    for (auto& c : waiting)
        drop(*c, nullptr);
    impl.finish();
    impl.running = false;
}

}
