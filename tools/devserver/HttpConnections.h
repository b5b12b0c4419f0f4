#pragma once

// The demo server's connections (private to tools/devserver): the worker threads, and the plain
// HTTP server that keeps its connections itself so that slow clients hold no worker.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

// The server's workers: a few threads, more while every one is busy, up to `most`; beyond that,
// jobs wait their turn. Threads grown under load end after `idleEnd` seconds without work.
// A thread the system will not make (std::system_error) is not made: the pool goes on with the
// threads it has.
class WorkerPool : public httplib::TaskQueue {
public:
    // How a thread is made (std::thread by default; a test may make it fail).
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    WorkerPool(size_t fewest, size_t most, double idleEnd, ThreadStarter starter = {});
    ~WorkerPool() override = default;
    // Queues the job (httplib's TLS loop): it runs when a thread is free.
    void enqueue(std::function<void()> fn) override;
    // Runs the job on a free thread or a new one: false, with the job not taken, when every thread
    // is busy and no new one could be made although the pool has room for it.
    bool submit(std::function<void()> fn);
    void shutdown() override;
    size_t liveThreads();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> done;
    };
    bool spawn(); // caller holds m_mutex; false when the thread could not be made
    void run(const std::shared_ptr<bool>& done);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<Worker> m_threads;
    ThreadStarter m_starter;
    size_t m_idle = 0;
    size_t m_live = 0;
    size_t m_fewest;
    size_t m_most;
    std::chrono::milliseconds m_idleEnd;
    bool m_shutdown = false;
};

// What one connection and the server may take.
struct ConnectionLimits {
    double headSeconds = 3; // a request's line and headers arrive within this of its first byte (a new connection's, of its opening)
    double bodySeconds = 10; // its body within this of its head
    double idleSeconds = 5; // a kept-alive connection waits this long for its next request
    double writeSeconds = 5; // an answer that cannot be sent for this long ends its connection
    size_t requestsPerConnection = 100; // then the connection is closed after its answer
    size_t headBytes = 64 * 1024; // a longer head is answered 431
    size_t bodyBytes = 16u * 1024 * 1024; // a longer body is answered 413, unread
    size_t bytesInFlight = 64u * 1024 * 1024; // bodies held at once (arriving or being served); past it 503
    size_t openConnections = 1000; // held at once; more wait in the listening queue
    size_t fewestWorkers = 8;
    size_t mostWorkers = 256; // requests served at once
    double idleWorkerSeconds = 5;
    WorkerPool::ThreadStarter startThread; // empty: std::thread
};

// A plain HTTP/1.1 server whose connections are its own: one thread waits on every connection
// between requests and gathers each whole request, its head and then its body (each bounded in
// time and size, the bodies of all connections together bounded in bytes), and the workers
// serve only whole requests, so clients that trickle their bytes hold no worker and are let go
// when their time is up. Connections are kept alive for several requests; the listening queue is
// the system's longest. Bodies need their Content-Length (chunks are refused); multipart forms
// are read into the request's files. The handler gets httplib's request, which is its own (it may
// take the body), and fills its response; a response with a content provider goes out a piece at
// a time. A request's body is held once (its bytes as they arrived become the request's body),
// a multipart form's parts once more, and the bytes in flight count both. When no body is held
// any more after large ones, the freed memory is given back to the system.
class ConnectionServer {
public:
    using Handler = std::function<void(httplib::Request&, httplib::Response&)>;
    // Looks at a request as soon as its head is read (on the accept loop's thread, so it must be
    // quick): false refuses it with `refusal` (a short answer, its body whole; a status outside
    // 400-599 goes out as 403), sent at once, and the connection is closed. A refused request's
    // body is never read and takes none of the bytes in flight.
    using HeadCheck = std::function<bool(const httplib::Request& head, httplib::Response& refusal)>;

    ConnectionServer(ConnectionLimits limits, Handler handler, HeadCheck check = {});
    ~ConnectionServer();
    ConnectionServer(const ConnectionServer&) = delete;
    ConnectionServer& operator=(const ConnectionServer&) = delete;

    // Binds 127.0.0.1 on a free port: the port, or -1.
    int bindLoopback();
    // Accepts and serves until stopServing(), on the calling thread.
    void serve();
    // Ends serve(), closes every connection (a request being answered is cut) and joins the workers.
    void stopServing();
    bool serving() const;
    size_t workerThreads() const;
    uint64_t connectionsAccepted() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}
