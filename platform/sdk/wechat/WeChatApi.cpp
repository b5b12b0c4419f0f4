/*
 * Turns the addresses WeChat opens the app with into response objects, and builds sample addresses
 * of the same shape. Both open handlers strip their own prefix and hand the remaining path and
 * query to deliver, which picks the response type by action and calls the delegate synchronously.
 * registerApp has to succeed first, since its id and link are what the handlers match against.
 * sendAuthRequest leaves a pending request that an oauth answer with the same state clears.
 */
#include "platform/sdk/wechat/WeChatApi.h"

#include "platform/core/Log.h"
#include "platform/net/UrlEncoding.h"

#include <cstdlib>
#include <map>

namespace wechat {

namespace {

    std::shared_ptr<WeChatApi>& slot()
    {
        // Built on first use, so shared() works without a prior install().
        static std::shared_ptr<WeChatApi> instance = std::make_shared<WeChatApi>();
        return instance;
    }

    // The answer URLs' query values keep letters, digits and these.
    constexpr const char* kUnreserved = "-_.~";

    // Splits at "&", then at the first "=" of each pair, so a value may itself contain "=". A pair
    // without "=" gets an empty value, empty pairs are dropped, and the last of several equal keys
    // wins.
    std::map<std::string, std::string> parseQuery(const std::string& query)
    {
        std::map<std::string, std::string> values;
        size_t start = 0;
        // The last pair sets end to the query's size, so start becomes size + 1 and the loop ends;
        // an empty query passes once and yields nothing.
        while (start <= query.size()) {
            size_t end = query.find('&', start);
            if (end == std::string::npos)
                end = query.size();
            std::string pair = query.substr(start, end - start);
            if (!pair.empty()) {
                size_t eq = pair.find('=');
                std::string key = net::percentDecode(pair.substr(0, eq));
                std::string value = eq == std::string::npos ? std::string() : net::percentDecode(pair.substr(eq + 1));
                values[key] = value;
            }
            start = end + 1;
        }
        return values;
    }

    // A whole decimal integer, or `fallback`.
    int parseCode(const std::string& text, int fallback)
    {
        if (text.empty())
            return fallback;
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 10);
        // The number counts only if it reaches the end of the text: "-2" gives -2, while "2x"
        // gives the fallback.
        return (end && *end == '\0') ? static_cast<int>(value) : fallback;
    }

    // "pay/", "pay", "/pay/" all name the action "pay".
    std::string actionOf(const std::string& path)
    {
        std::string action = path;
        while (!action.empty() && action.front() == '/')
            action.erase(action.begin());
        while (!action.empty() && action.back() == '/')
            action.pop_back();
        return action;
    }

}

WeChatApi& WeChatApi::shared()
{
    return *slot();
}

void WeChatApi::install(std::shared_ptr<WeChatApi> instance)
{
    // A null instance puts a fresh, unregistered one in place, so shared() always has an object to
    // dereference.
    slot() = instance ? std::move(instance) : std::make_shared<WeChatApi>();
}

bool WeChatApi::registerApp(const std::string& appId, const std::string& universalLink)
{
    if (appId.empty()) {
        core::logLine("[WeChat] register skipped: no application id");
        return false;
    }
    m_registered = true;
    m_appId = appId;
    m_universalLink = universalLink;
    core::log("[WeChat] register app %s", appId.c_str());
    return true;
}

// Returns true for a known action even when there is no delegate to tell; an unknown action
// changes nothing and returns false.
bool WeChatApi::deliver(const std::string& path, const std::string& query, ResponseDelegate* delegate)
{
    auto values = parseQuery(query);
    std::string action = actionOf(path);
    if (action == "pay") {
        PayResponse response;
        response.errCode = parseCode(values["ret"], -1);
        response.errStr = values["errStr"];
        response.returnKey = values["returnKey"];
        if (delegate)
            delegate->onResp(response);
        return true;
    }
    if (action == "oauth") {
        // Cleared before the delegate is called, so a new request sent from within onResp stays
        // pending. An answer with another state still reaches the delegate but leaves the pending
        // request alone.
        if (m_pendingAuth && values["state"] == m_pendingAuth->state)
            m_pendingAuth.reset();
        AuthResponse response;
        // The presence of a code means success, whatever ret says; without one, a missing ret
        // counts as cancelled (-2). This test must come before values["code"] below, because
        // operator[] inserts a missing key and count would then find it.
        response.errCode = values.count("code") ? 0 : parseCode(values["ret"], -2);
        response.errStr = values["errStr"];
        response.code = values["code"];
        response.state = values["state"];
        if (delegate)
            delegate->onResp(response);
        return true;
    }
    return false;
}

bool WeChatApi::handleOpenURL(const std::string& url, ResponseDelegate* delegate)
{
    if (!m_registered)
        return false;
    std::string prefix = m_appId + "://";
    if (url.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::string rest = url.substr(prefix.size());
    size_t q = rest.find('?');
    bool handled = deliver(rest.substr(0, q), q == std::string::npos ? std::string() : rest.substr(q + 1), delegate);
    if (handled)
        ++m_handledURLs;
    return handled;
}

bool WeChatApi::handleOpenUniversalLink(const ui::UserActivity& activity, ResponseDelegate* delegate)
{
    // An empty link would be a prefix of every address, so it is refused up front.
    if (!m_registered || m_universalLink.empty())
        return false;
    const std::string& url = activity.webpageURL;
    if (url.compare(0, m_universalLink.size(), m_universalLink) != 0)
        return false;
    std::string rest = url.substr(m_universalLink.size());
    // Lets the registered link end with or without a slash.
    while (!rest.empty() && rest.front() == '/')
        rest.erase(rest.begin());
    // The link names the app's WeChat id before the action.
    if (rest.compare(0, m_appId.size(), m_appId) != 0)
        return false;
    rest = rest.substr(m_appId.size());
    size_t q = rest.find('?');
    bool handled = deliver(rest.substr(0, q), q == std::string::npos ? std::string() : rest.substr(q + 1), delegate);
    if (handled)
        ++m_handledLinks;
    return handled;
}

bool WeChatApi::sendAuthRequest(const std::string& scope, const std::string& state)
{
    if (!m_registered) {
        core::logLine("[WeChat] authorisation not sent: the app is not registered");
        return false;
    }
    m_authRequests.push_back({ scope, state });
    // A newer request replaces the pending one, though the older stays in the list.
    m_pendingAuth = m_authRequests.back();
    core::log("[WeChat] authorisation asked (%s)", scope.c_str());
    return true;
}

std::string WeChatApi::authResponseURL(const std::string& appId, const std::string& code, const std::string& state)
{
    // Encoding keeps an "&" or "=" inside the state from being read as a separator by parseQuery.
    return appId + "://oauth?code=" + net::percentEncode(code, kUnreserved) + "&state=" + net::percentEncode(state, kUnreserved);
}

std::string WeChatApi::authCancelURL(const std::string& appId, const std::string& state)
{
    return appId + "://oauth?ret=-2&state=" + net::percentEncode(state, kUnreserved);
}

std::string WeChatApi::paymentResponseURL(const std::string& appId, int errCode, const std::string& errStr)
{
    // The slash after "pay" is dropped again by actionOf.
    std::string url = appId + "://pay/?ret=" + std::to_string(errCode) + "&returnKey=";
    if (!errStr.empty())
        url += "&errStr=" + net::percentEncode(errStr, kUnreserved);
    return url;
}

}
