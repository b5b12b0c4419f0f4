#pragma once

#include "firna/net/ApiRequest.h"
#include "platform/core/Json.h"

#include <functional>
#include <memory>
#include <string>

class MoninNet;

namespace core {
class JsonArrayText;
}

namespace objectstore {
class Client;
}

namespace net {
class HttpClient;
struct HttpResult;
}

// What the request layer needs from the application delegate. The delegate installs them at
// launch (NetRequestManager::installAppHooks); until then the layer counts as online and an
// expired login shows no sign-in entry.
struct NetAppHooks {
    // The delegate's `showOneClickLogin`: makes the sign-in entry the root screen.
    std::function<void()> showOneClickLogin;
    // The delegate's `moninNet`: the reachability monitor `getNetStaus` asks.
    std::function<std::shared_ptr<MoninNet>()> moninNet;
    // The delegate's `client`: the object-storage client of the uploads.
    std::function<std::shared_ptr<objectstore::Client>()> client;
};

// Sends requests over one shared HTTP client, in the form RequestForms gives them, and calls their
// handlers under the response-handler contract (see NetResponseHandle):
//   - offline: (NO, null) before send returns; nothing is sent;
//   - GET: the reply normalised (ReplyDecoding), (YES, reply); a request with `listAsText` keeps
//     the reply's `data` list as its text (see listOfReply); a reply tagged by the server (ETag)
//     is kept (RequestQueue): the same address asked for again (with the same sign-in) carries
//     the tag, and a 304 answer hands the kept reply;
//   - POST: as GET, then a reply whose `status` is 403: in guest mode ("lookaroundstatus" "1") the
//     handler gets (NO, null) and nothing is shown; otherwise the token is removed, "LoginStatus"
//     becomes "0", "登录信息失效，请重新登录" is shown for a second on the key window
//     (UserFeedback), the sign-in entry replaces the root, and the handler gets (YES, reply);
//   - multipart: the reply is not normalised; a 403 outside guest mode is handled as for a POST;
//   - failure (transport, status outside 2xx, a reply that is not JSON, too deep or too large):
//     (NO, failure text).
// A request that shows the loading indicator (`showsActivity`) queues its show on the main loop, so
// that it runs after the current work and before the hide, which runs once, on the main loop,
// right before the handler (an offline request's is queued after the show). The layer draws
// nothing itself: the indicator and the notice of an expired login are the app's UserFeedback
// (foundation/).
// Request parameters, the token and the Authorization header are never logged.
class NetRequestManager {
public:
    static constexpr const char* kTimeoutText = "当前网络请求超时,请稍候再试";
    static constexpr const char* kOfflineText = "网络不给力，请稍候再试";
    // The server refused the request as too large (413).
    static constexpr const char* kTooLargeText = "数据过大，服务器拒绝接收";
    static constexpr const char* kLoginExpiredText = "登录信息失效，请重新登录";

    static void send(ApiRequest request, NetResponseHandle handle);

    // A request a fake of the servers takes in place of sending it: its loading indicator shows as
    // a sent one's does, and answer() hands `result` to its handler as the layer hands a
    // transfer's (decoded, checked and normalised, its indicator hidden; a GET's reply is not
    // kept). Offline it is answered as a sent one is, and null comes back: nothing is taken. A
    // taken request is answered once; a later answer does nothing.
    struct Taken;
    static std::shared_ptr<Taken> take(ApiRequest request, NetResponseHandle handle);
    static void answer(const std::shared_ptr<Taken>& taken, net::HttpResult result);
    // In a response handler: the reply it was handed, moved out to keep (the layer drops the
    // reply after the handler), so that a large reply is decoded once and never copied. Any other
    // value is copied. The handler must not read `reply` afterwards.
    static core::Json takeReply(const core::Json& reply);
    // In a response handler: the reply it was handed, to keep and read only. A reply the layer
    // keeps (a tagged one) is shared with it, with no copy; any other is moved out as takeReply
    // does.
    static std::shared_ptr<const core::Json> shareReply(const core::Json& reply);
    // In a response handler of a request sent with `listAsText` (ApiRequest): the reply's
    // `data` list, kept as the text it came in and shared (never copied; the reply handed to the
    // handler holds [] in its place); null for any other reply, or one with no list there.
    static std::shared_ptr<const core::JsonArrayText> listOfReply(const core::Json& reply);
    // An element of such a list, decoded and normalised as every reply is.
    static core::Json listElement(const core::JsonArrayText& list, size_t i);
    // Drops the tagged replies kept (tests).
    static void forgetTaggedReplies();

    // YES unless the application delegate's monitor says the network is not reachable.
    static bool isReachable();

    // The shared HTTP client (made on first use; main thread). Tests trust a certificate or shorten
    // the time-out on it.
    static net::HttpClient& initHttpManager();

    // YES when the reply is a dictionary.
    static bool commonCheckErrorCode(const core::Json& reply);
    // The failure text of a failed transfer: online, the error reply's body as text when there is
    // one; online without a body (timed out, refused, broken) "当前网络请求超时,请稍候再试";
    // offline "网络不给力，请稍候再试".
    static std::string returnStringWithError(const net::HttpResult& error);
    // The normalised reply (every number as core::normaliseNumbers makes it, changed in place); a
    // top-level value other than an object, an array, a number or a boolean gives null.
    static core::Json setDecimalPointPrecisionProcessing(core::Json reply);

    // Offered helpers.
    // The dictionary or array of a JSON text; null (and "json解析失败：..." logged) on a parse error.
    static core::Json dictionaryWithJsonString(const std::string& jsonString);
    static std::string decodeFromPercentEscapeString(const std::string& input);
    // YES when the environment names a proxy for web addresses (http_proxy, https_proxy).
    static bool getProxyStatus();
    // Cancels every request of the shared client; their handlers get a failure.
    static void cancelAllRequest();

    // The delegate's hooks (see NetAppHooks).
    static void installAppHooks(NetAppHooks hooks);
    static const NetAppHooks& appHooks();

    // The largest reply accepted, in bytes (a longer one is a failure).
    static constexpr size_t kMaxReplyBytes = 32u << 20;
    // The deepest nesting accepted in a reply.
    static constexpr size_t kMaxReplyDepth = 512;
};
