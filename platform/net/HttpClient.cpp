/*
 * Keeps a client's settings and hands its transfers to an engine that the network module makes
 * when one is first needed. Sending, adding certificates and reading the cookies create that
 * engine; cancelling, counting, clearing cookies and changing settings reach only an engine that
 * exists already, so they load nothing. Each request first passes the process-wide list of private
 * origins, which may add a header and narrow its redirects. The engine posts its results to the
 * main run loop, and so does the failure made here when there is no engine.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Module.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Strings.h"
#include "platform/core/Threads.h"
#include "platform/net/HttpEngine.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace net {

namespace {

    // Handed by reference to each engine made here, so the count spans the clients of the process;
    // this code itself only reads it.
    std::atomic<size_t> g_totalActive { 0 };

    struct PrivateOrigin {
        std::string origin;
        std::string name;
        std::string value;
    };
    std::mutex g_privateMutex;
    std::vector<PrivateOrigin>& privateOrigins()
    {
        // Allocated once and not deleted, so the list stays usable while other static objects are
        // destroyed at exit.
        static auto* origins = new std::vector<PrivateOrigin>;
        return *origins;
    }

    // Whether `url` names a place on `origin`: the origin whole, then the end or its path, query
    // or fragment ("http://127.0.0.1:80" is not "http://127.0.0.1:8080", nor "...:80@elsewhere").
    bool onOrigin(std::string_view url, std::string_view origin)
    {
        if (url.size() < origin.size())
            return false;
        for (size_t i = 0; i < origin.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != std::tolower(static_cast<unsigned char>(origin[i])))
                return false;
        // The size is compared first, so the character after the origin is read only when the url
        // is longer.
        return url.size() == origin.size() || url[origin.size()] == '/' || url[origin.size()] == '?' || url[origin.size()] == '#';
    }

    // A request to a private origin gets its header, and stays on the origin through redirects.
    void addPrivateHeader(HttpRequest& request)
    {
        std::lock_guard lock(g_privateMutex);
        for (const auto& entry : privateOrigins()) {
            if (!onOrigin(request.url, entry.origin))
                continue;
            auto& headers = request.headers;
            // Drops each header of that name, in any letter case, before the private one is added,
            // so exactly one is left.
            headers.erase(std::remove_if(headers.begin(), headers.end(), [&](const auto& header) { return core::lower(header.first) == core::lower(entry.name); }), headers.end());
            headers.emplace_back(entry.name, entry.value);
            // The check may run later on the worker thread, when the list entry may be gone, so it
            // owns a copy of the origin. The request's own check moves inside and is asked only
            // about urls on the origin: it can refuse more but cannot let a redirect leave.
            request.redirectAllowed = [origin = entry.origin, allowed = std::move(request.redirectAllowed)](const std::string& url) {
                return onOrigin(url, origin) && (!allowed || allowed(url));
            };
            // The first match ends the search. Entries are told apart by exact spelling but
            // matched without regard to case, so of two spellings of one origin the earlier in the
            // list wins.
            return;
        }
    }

    // The network module's interface, loaded once; null with `error` when it cannot be.
    const HttpEngines* engines(std::string& error) { return core::loadModule<HttpEngines>("firna-http", kHttpEngineVersion, "network", error); }

}

// The client's settings until its engine exists, and the engine once its first transfer (or a
// certificate, or the cookies) asks for it.
struct HttpClient::Impl {
    std::once_flag once;
    std::unique_ptr<HttpEngine> engine;
    // Written while the engine is being set up; send() reads it after get() has returned null.
    std::string error;
    std::atomic<bool> ready { false };
    // Guards the two settings below, not the engine.
    mutable std::mutex mutex;
    double timeoutSeconds = kDefaultTimeout;
    size_t maxResponse = kDefaultMaxResponseBytes;

    HttpEngine* get()
    {
        // Threads that arrive together wait here for one setup. A module that fails to load is not
        // tried again: later calls return null and the error text stays.
        std::call_once(once, [this] {
            if (const HttpEngines* made = engines(error)) {
                engine = made->create([](std::function<void()> task) { core::RunLoop::main().post(std::move(task)); }, g_totalActive,
                    [](std::function<void()> body) { return core::startThread("the network client", std::move(body)); });
                // Hands over the values that the setters stored while there was no engine.
                std::lock_guard lock(mutex);
                engine->setTimeout(timeoutSeconds);
                engine->setMaxResponseBytes(maxResponse);
            }
            // Set last, and after a failed load too. It lets existing() read the engine pointer
            // without going through call_once; after a failure that pointer is simply null.
            ready = true;
        });
        return engine.get();
    }
    // The engine when it exists already (nothing is loaded for it).
    HttpEngine* existing() const { return ready ? engine.get() : nullptr; }
};

HttpClient::HttpClient()
    : m_impl(std::make_shared<Impl>())
{
}

HttpClient::~HttpClient() = default;

HttpClient::TransferId HttpClient::send(HttpRequest request, Completion completion)
{
    // Has to come before the request is moved into the engine.
    addPrivateHeader(request);
    if (HttpEngine* engine = m_impl->get())
        return engine->send(std::move(request), std::move(completion));
    // Without the network library nothing can be sent: said as a network failure.
    core::RunLoop::main().post([completion = std::move(completion), why = m_impl->error] {
        HttpResult result;
        result.error = HttpErrorKind::Network;
        result.errorText = why;
        // Calling an empty std::function would throw, so a caller may pass none.
        if (completion)
            completion(std::move(result));
    });
    // There is no transfer to name; the caller learns of the failure through the completion alone.
    return 0;
}

void HttpClient::cancel(TransferId id)
{
    if (HttpEngine* engine = m_impl->existing())
        engine->cancel(id);
}

void HttpClient::cancelAll()
{
    if (HttpEngine* engine = m_impl->existing())
        engine->cancelAll();
}

size_t HttpClient::totalActiveCount() { return g_totalActive.load(); }

size_t HttpClient::activeCount() const
{
    HttpEngine* engine = m_impl->existing();
    return engine ? engine->activeCount() : 0;
}

void HttpClient::setTimeout(double seconds)
{
    {
        std::lock_guard lock(m_impl->mutex);
        // Zero, a negative number and NaN all fail the comparison and store the default of 15
        // seconds.
        m_impl->timeoutSeconds = seconds > 0 ? seconds : kDefaultTimeout;
    }
    if (HttpEngine* engine = m_impl->existing())
        engine->setTimeout(seconds);
}

double HttpClient::timeout() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->timeoutSeconds;
}

void HttpClient::setMaxResponseBytes(size_t bytes)
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->maxResponse = bytes;
    }
    if (HttpEngine* engine = m_impl->existing())
        engine->setMaxResponseBytes(bytes);
}

size_t HttpClient::maxResponseBytes() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->maxResponse;
}

bool HttpClient::addTrustedCertificates(std::string_view pem)
{
    // Certificates are not kept on this side, so the engine has to exist to take them; without the
    // module the answer is false.
    HttpEngine* engine = m_impl->get();
    return engine && engine->addTrustedCertificates(pem);
}

bool HttpClient::addTrustedCertificateFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The whole file is gathered first, because a PEM block may straddle two reads: 10000 bytes
    // arrive as 4096, 4096 and 1808.
    std::string pem;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        pem.append(buffer, got);
    std::fclose(file);
    return addTrustedCertificates(pem);
}

std::vector<std::string> HttpClient::cookies() const
{
    HttpEngine* engine = m_impl->get();
    return engine ? engine->cookies() : std::vector<std::string>();
}

void HttpClient::addPrivateOrigin(const std::string& origin, const std::string& name, const std::string& value)
{
    std::lock_guard lock(g_privateMutex);
    auto& origins = privateOrigins();
    // Removing the old entry first keeps one entry for each exact spelling, so adding an origin
    // again replaces its header.
    origins.erase(std::remove_if(origins.begin(), origins.end(), [&](const auto& entry) { return entry.origin == origin; }), origins.end());
    origins.push_back({ origin, name, value });
}

// Requests already sent keep their header and redirect rule, since addPrivateHeader() copied both
// into them.
void HttpClient::removePrivateOrigin(const std::string& origin)
{
    std::lock_guard lock(g_privateMutex);
    auto& origins = privateOrigins();
    origins.erase(std::remove_if(origins.begin(), origins.end(), [&](const auto& entry) { return entry.origin == origin; }), origins.end());
}

void HttpClient::clearCookies()
{
    // A client without an engine has made no transfer and so has no cookies to drop.
    if (HttpEngine* engine = m_impl->existing())
        engine->clearCookies();
}

}
