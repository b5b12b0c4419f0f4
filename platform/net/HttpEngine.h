#pragma once

// What the network module (libfirna-http.so, on libcurl) offers the program: the transfers of
// one HTTP client, and libcurl's URL parser. Loaded when the first transfer of any client starts
// or the first address is parsed; a run that does neither never loads libcurl and the TLS
// libraries under it.

#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"

#include <optional>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace net {

inline constexpr int kHttpEngineVersion = 2;

// One client's transfers on a worker thread of its own (HttpClient's contract).
class HttpEngine {
public:
    virtual ~HttpEngine() = default;
    virtual HttpClient::TransferId send(HttpRequest request, HttpClient::Completion completion) = 0;
    virtual void cancel(HttpClient::TransferId id) = 0;
    virtual void cancelAll() = 0;
    virtual size_t activeCount() const = 0;
    virtual void setTimeout(double seconds) = 0;
    virtual void setMaxResponseBytes(size_t bytes) = 0;
    virtual bool addTrustedCertificates(std::string_view pem) = 0;
    virtual std::vector<std::string> cookies() const = 0;
    virtual void clearCookies() = 0;
};

class HttpEngines {
public:
    // How completions reach the main loop.
    using Post = std::function<void(std::function<void()>)>;
    // How the engine's worker thread is made (the program's core::startThread, which ends the
    // program with a message when the system will not make it).
    using StartThread = std::function<std::thread(std::function<void()>)>;
    virtual ~HttpEngines() = default;
    // A new client's engine. `totalActive` counts the process's transfers in flight.
    virtual std::unique_ptr<HttpEngine> create(Post post, std::atomic<size_t>& totalActive, StartThread startThread) const = 0;
    // An absolute URL's parts, as libcurl's parser reads them.
    virtual std::optional<UrlParts> parseUrl(std::string_view text) const = 0;
};

}
