#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Case-insensitive lookup in a header list; the first match, or "" when absent.
inline std::string headerValue(const HeaderList& headers, std::string_view name)
{
    for (auto& [key, value] : headers) {
        if (key.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same)
            return value;
    }
    return {};
}

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string data;
    std::string fileName; // empty: a plain form field
    std::string contentType; // empty: none given
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HeaderList headers;
    std::string body; // sent as it stands
    std::string bodyFile; // when set: the body is streamed from this file (body is ignored)
    std::vector<FormPart> form; // when not empty: a multipart/form-data body (body is ignored)
    double timeout = 0; // seconds; 0 takes the client's time-out
    // The longest reply this request accepts (0: the client's bound; never more than it): a longer
    // one ends as TooLarge, before its body when its length says so.
    size_t maxResponseBytes = 0;
    // Upload progress (bytes sent, bytes to send), called on the main loop while the body goes out.
    std::function<void(int64_t sent, int64_t total)> progress;
    // Whether a redirect may go on to `url` (the absolute target). A redirect never changes the
    // scheme; beyond that it is followed only when this allows it, or, when unset, only to the
    // same host and port. A refused one ends the transfer as Refused. Called on the client's
    // worker thread: it must not touch the main thread's state.
    std::function<bool(const std::string& url)> redirectAllowed;
};

struct HttpResponse {
    int status = 0;
    HeaderList headers;
    std::string body;

    std::string header(std::string_view name) const { return headerValue(headers, name); }
};

enum class HttpErrorKind {
    None,
    Network, // could not connect, connection lost, name not resolved
    TimedOut, // the time-out passed
    Tls, // the peer's certificate was refused or the handshake failed
    Cancelled, // cancel() or cancelAll()
    TooLarge, // the reply was longer than the client accepts
    BadStatus, // the server answered outside 2xx; the reply (and its body) is kept
    Refused, // a redirect led to an address the request does not allow
};

struct HttpResult {
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorText; // a short description for the log; never carries request data
    HttpResponse response; // also filled for BadStatus: the error reply's status and body

    bool ok() const { return error == HttpErrorKind::None; }
};

// An HTTP client over libcurl. Transfers run on the client's own worker thread (one multi
// handle, one easy handle per transfer); every completion and progress report is posted to the
// main run loop. Certificates are always verified; cookies are kept in memory for the life of
// the client and shared by its transfers. A client keeps its connections open for the transfers
// that follow and opens at most kConnectionsPerHost at once to one host (scheme, name and port):
// further transfers to it wait for a free one, in the order they were sent.
class HttpClient {
public:
    using TransferId = uint64_t;
    using Completion = std::function<void(HttpResult)>;

    static constexpr double kDefaultTimeout = 15.0;
    static constexpr size_t kDefaultMaxResponseBytes = 32u << 20;
    static constexpr int kConnectionsPerHost = 6;

    HttpClient();
    // Cancels what is still running; completions of cancelled transfers are still posted.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a transfer; `completion` runs once on the main loop.
    TransferId send(HttpRequest request, Completion completion);
    void cancel(TransferId id);
    void cancelAll();
    // Transfers started and not yet completed (their completion not yet posted).
    size_t activeCount() const;
    // Transfers in flight across every client of the process (the runner waits for them).
    static size_t totalActiveCount();

    void setTimeout(double seconds);
    double timeout() const;
    void setMaxResponseBytes(size_t bytes);
    size_t maxResponseBytes() const;

    // Trusts the certificates in `pem` (one or more PEM blocks) besides the system's own.
    // Returns false when no certificate could be read.
    bool addTrustedCertificates(std::string_view pem);
    bool addTrustedCertificateFile(const std::string& path);

    // The cookies kept in memory, one line each in the Netscape cookie-file form (tests).
    std::vector<std::string> cookies() const;
    void clearCookies();

    // A server for this process alone (the embedded demo server): every request of every client
    // to `origin` ("http://127.0.0.1:PORT", scheme, host and port, no path) carries the header
    // `name: value` in place of any it had by that name, and follows no redirect away from the
    // origin. The value stays in memory: it is never logged nor written anywhere. Adding an
    // origin again replaces its header.
    static void addPrivateOrigin(const std::string& origin, const std::string& name, const std::string& value);
    static void removePrivateOrigin(const std::string& origin);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}
