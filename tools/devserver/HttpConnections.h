#pragma once

// The demo server's connections (private to tools/devserver): the worker threads, and the plain
// HTTP server that keeps its connections itself so that slow clients hold no worker.

#include <httplib.h>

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
class WorkerPool : public httplib::TaskQueue {
public:
    WorkerPool(size_t fewest, size_t most, double idleEnd);
    ~WorkerPool() override = default;
    void enqueue(std::function<void()> fn) override;
    void shutdown() override;
    size_t liveThreads();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> done;
    };
    void spawn(); // caller holds m_mutex

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<Worker> m_threads;
    size_t m_idle = 0;
    size_t m_live = 0;
    size_t m_fewest;
    size_t m_most;
    std::chrono::milliseconds m_idleEnd;
    bool m_shutdown = false;
};

// What one connection may take.
struct ConnectionLimits {
    double headSeconds = 3; // a request's line and headers arrive within this of its first byte (a new connection's, of its opening)
    double idleSeconds = 5; // a kept-alive connection waits this long for its next request
    size_t requestsPerConnection = 100; // then the connection is closed after its answer
    size_t headBytes = 64 * 1024; // a longer head is answered 431
    size_t openConnections = 1000; // held at once; more wait in the listening queue
    size_t fewestWorkers = 8;
    size_t mostWorkers = 256; // requests served at once
    double idleWorkerSeconds = 5;
};

// A plain HTTP server on httplib's routes whose connections are its own: one thread waits on
// every connection between requests and gathers each request's head (bounded in time and size),
// and the workers serve only requests whose head has arrived, so clients that trickle their
// headers hold no worker and are let go when their time is up. Connections are kept alive for
// several requests; the listening queue is the system's longest.
class ConnectionServer : public httplib::Server {
public:
    explicit ConnectionServer(ConnectionLimits limits);
    ~ConnectionServer() override;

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
    friend struct Impl;
    bool serveOne(void* connection, bool lastRequest, bool& closed);
    std::unique_ptr<Impl> m_impl;
};

}
