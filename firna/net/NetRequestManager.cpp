#include "firna/net/NetRequestManager.h"

#include "firna/foundation/LPUserDefaults.h"
#include "firna/foundation/UserFeedback.h"
#include "firna/net/MoninNet.h"
#include "firna/net/NetInstance.h"
#include "firna/net/ReplyDecoding.h"
#include "firna/net/ReplyHandoff.h"
#include "firna/net/RequestForms.h"
#include "firna/net/RequestQueue.h"
#include "platform/core/JsonArrayText.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TextSplice.h"
#include "platform/net/UrlEncoding.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

NetAppHooks& hooks()
{
    static NetAppHooks installed;
    return installed;
}

bool isGuestMode()
{
    return core::textOf(LPUserDefaults::valueWithKey("lookaroundstatus")) == "1";
}

// An expired login outside guest mode: the local sign-in state is cleared, the user is told and
// the sign-in entry replaces the root.
void loginExpired()
{
    LPUserDefaults::removeValueWithKey("LoginToken");
    LPUserDefaults::saveValue("0", "LoginStatus");
    UserFeedback::shared().showNotice(NetRequestManager::kLoginExpiredText, 1);
    if (hooks().showOneClickLogin)
        hooks().showOneClickLogin();
}

using Kept = RequestQueue::Kept;
using Conditional = RequestQueue::Conditional;

}

// A request on its way (or taken by a fake): the request as made, its address without the query
// (what the log names) and the handler of its outcome.
struct NetRequestManager::Taken {
    ApiRequest request;
    NetResponseHandle handle;
    std::string address;
    bool answered = false;
};

namespace {

using Taken = NetRequestManager::Taken;

// The request's own steps: its loading indicator's show is queued on the main loop now.
std::shared_ptr<Taken> takenOf(ApiRequest request, NetResponseHandle handle)
{
    auto taken = std::make_shared<Taken>();
    taken->address = NetInstance::shareInstance().commonRequestUrl(request.type, request.path);
    taken->request = std::move(request);
    taken->handle = std::move(handle);
    if (taken->request.showsActivity)
        core::RunLoop::main().post([] { UserFeedback::shared().showActivity(); });
    return taken;
}

void hideActivityOf(const Taken& taken)
{
    if (taken.request.showsActivity)
        UserFeedback::shared().hideActivity();
}

// The handing of one request's outcome to its handler: the indicator the request showed is hidden
// first, once, and the reply goes through ReplyHandoff.
class Answer {
public:
    explicit Answer(Taken& taken)
        : taken(taken)
    {
    }

    void runBeforeAnswer()
    {
        if (ran)
            return;
        ran = true;
        hideActivityOf(taken);
    }

    void give(bool success, core::Json value, std::shared_ptr<const core::JsonArrayText> list = nullptr)
    {
        runBeforeAnswer();
        ReplyHandoff::give(taken.handle, success, std::move(value), std::move(list));
    }

    void fail(const std::string& text) { give(false, core::Json(text)); }

    // A kept reply handed to the handler as it is: takeReply copies it, shareReply shares it.
    void giveKept(const Kept& kept)
    {
        runBeforeAnswer();
        ReplyHandoff::giveShared(taken.handle, kept.reply, kept.list);
    }

private:
    Taken& taken;
    bool ran = false;
};

// A GET sent with a tag that the server says has not changed since.
bool notModified(const net::HttpResult& result, const Conditional& conditional)
{
    return conditional.kept.reply && result.error == net::HttpErrorKind::BadStatus && result.response.status == 304;
}

// A reply sent as a splice of the list kept (changed since): its body becomes the new text, made
// from the kept one; `same` is where the two part. NO when the splice does not fit the list kept.
bool takeSplice(net::HttpResult& result, const Conditional& conditional, size_t& same)
{
    if (!(conditional.kept.list && result.ok() && result.response.status == net::kStatusIMUsed))
        return true;
    std::optional<std::string> text;
    if (result.response.header("IM") == net::kSpliceManipulation && result.response.header("Delta-Base") == conditional.etag)
        text = net::applySpliceBody(conditional.kept.list->text(), result.response.body, &same);
    if (!text) {
        core::logLine("reply splice does not fit the list kept");
        RequestQueue::forget(conditional.key);
        return false;
    }
    result.response.body = std::move(*text);
    return true;
}

using Decoded = ReplyDecoding::Decoded;

// A GET's reply: kept with its tag when the server tagged it (and handed as the kept copy), else
// handed as it is.
void answerGet(Answer& answer, Decoded decoded, const net::HttpResult& result, const Conditional& conditional)
{
    if (!conditional.key.empty()) {
        const std::string etag = result.response.header("ETag");
        if (etag.empty()) {
            RequestQueue::forget(conditional.key);
        } else {
            Kept kept { std::make_shared<const core::Json>(std::move(decoded.reply)), std::move(decoded.list) };
            RequestQueue::keep(conditional.key, etag, kept);
            answer.giveKept(kept);
            return;
        }
    }
    answer.give(true, std::move(decoded.reply), std::move(decoded.list));
}

// A POST's or an upload's reply: one the server refused for the sign-in (`status` 403) is dropped
// in guest mode and ends the sign-in otherwise.
void answerPost(Answer& answer, Decoded decoded, bool multipart)
{
    if (NetRequestManager::commonCheckErrorCode(decoded.reply) && core::integer(decoded.reply, "status") == 403) {
        if (isGuestMode()) {
            if (multipart) {
                answer.give(true, std::move(decoded.reply));
            } else {
                // Dropped for the screen's view of things, but still answered so that refresh
                // controls and busy states end.
                answer.give(false, core::Json());
            }
            return;
        }
        answer.runBeforeAnswer();
        loginExpired();
    }
    answer.give(true, std::move(decoded.reply), std::move(decoded.list));
}

void finish(Taken& taken, net::HttpResult result, const Conditional& conditional)
{
    if (taken.answered)
        return;
    taken.answered = true;
    Answer answer(taken);
    core::log("%s %d", taken.address.c_str(), result.response.status);
    if (notModified(result, conditional))
        return answer.giveKept(conditional.kept);
    size_t same = 0;
    if (!takeSplice(result, conditional, same) || !result.ok())
        return answer.fail(NetRequestManager::returnStringWithError(result));
    const ApiRequest& request = taken.request;
    auto decoded = ReplyDecoding::decode(result.response.body, request.listAsText, !request.isMultipart(),
        NetRequestManager::kMaxReplyDepth, conditional.kept.list.get(), same);
    if (!decoded)
        return answer.fail(NetRequestManager::returnStringWithError(result));
    if (request.isGet())
        return answerGet(answer, std::move(*decoded), result, conditional);
    answerPost(answer, std::move(*decoded), request.isMultipart());
}

}

namespace {

// Offline, nothing is sent: the handler gets (NO, null) at once, the indicator's hide is queued
// after its show.
bool answeredOffline(const std::shared_ptr<Taken>& taken)
{
    if (NetRequestManager::isReachable())
        return false;
    taken->answered = true;
    if (taken->request.showsActivity)
        core::RunLoop::main().post([taken] { hideActivityOf(*taken); });
    if (taken->handle)
        taken->handle(false, core::Json());
    return true;
}

}

void NetRequestManager::send(ApiRequest apiRequest, NetResponseHandle handle)
{
    auto taken = takenOf(std::move(apiRequest), std::move(handle));
    core::logLine(taken->address);
    if (answeredOffline(taken))
        return;

    std::string token = core::textOf(LPUserDefaults::valueWithKey("LoginToken"));
    net::HttpRequest request = RequestForms::httpRequestOf(taken->request, token);
    auto landing = [taken](net::HttpResult result, const Conditional& conditional) { finish(*taken, std::move(result), conditional); };
    if (taken->request.isGet()) {
        std::string key = RequestQueue::keyOf(request.url, token);
        return RequestQueue::get(initHttpManager(), std::move(request), std::move(key), std::move(landing));
    }
    initHttpManager().send(std::move(request), [landing = std::move(landing)](net::HttpResult result) { landing(std::move(result), Conditional()); });
}

std::shared_ptr<NetRequestManager::Taken> NetRequestManager::take(ApiRequest request, NetResponseHandle handle)
{
    auto taken = takenOf(std::move(request), std::move(handle));
    core::logLine(taken->address);
    return answeredOffline(taken) ? nullptr : taken;
}

void NetRequestManager::answer(const std::shared_ptr<Taken>& taken, net::HttpResult result)
{
    if (taken)
        finish(*taken, std::move(result), Conditional());
}

bool NetRequestManager::isReachable()
{
    auto& provide = hooks().moninNet;
    std::shared_ptr<MoninNet> monitor = provide ? provide() : nullptr;
    if (!monitor)
        return true; // no report yet: unknown counts as online
    return monitor->getNetState() != 0;
}

net::HttpClient& NetRequestManager::initHttpManager()
{
    static net::HttpClient* client = [] {
        auto* made = new net::HttpClient(); // lives as long as the app
        made->setTimeout(15);
        made->setMaxResponseBytes(kMaxReplyBytes);
        return made;
    }();
    return *client;
}

bool NetRequestManager::commonCheckErrorCode(const core::Json& reply)
{
    return reply.is_object();
}

std::string NetRequestManager::returnStringWithError(const net::HttpResult& error)
{
    core::log("请求失败: %s", error.errorText.c_str());
    if (!isReachable())
        return kOfflineText;
    if (error.error == net::HttpErrorKind::BadStatus && error.response.status == 413)
        return kTooLargeText;
    if (!error.response.body.empty())
        return error.response.body;
    // Online with nothing from the server (a time-out, a refused or broken connection).
    return kTimeoutText;
}

std::shared_ptr<const core::Json> NetRequestManager::shareReply(const core::Json& reply)
{
    return ReplyHandoff::share(reply);
}

std::shared_ptr<const core::JsonArrayText> NetRequestManager::listOfReply(const core::Json& reply)
{
    return ReplyHandoff::listOf(reply);
}

core::Json NetRequestManager::listElement(const core::JsonArrayText& list, size_t i)
{
    core::Json element = list.at(i);
    ReplyDecoding::normaliseInPlace(element);
    return element;
}

void NetRequestManager::forgetTaggedReplies()
{
    RequestQueue::forgetAll();
}

core::Json NetRequestManager::takeReply(const core::Json& reply)
{
    return ReplyHandoff::take(reply);
}

core::Json NetRequestManager::setDecimalPointPrecisionProcessing(core::Json reply)
{
    return ReplyDecoding::normalised(std::move(reply));
}

core::Json NetRequestManager::dictionaryWithJsonString(const std::string& jsonString)
{
    if (jsonString.empty())
        return core::Json();
    auto parsed = core::parseJson(jsonString);
    if (!parsed) {
        core::logLine("json解析失败：not JSON");
        return core::Json();
    }
    return *parsed;
}

std::string NetRequestManager::decodeFromPercentEscapeString(const std::string& input)
{
    return net::percentDecode(input, true);
}

bool NetRequestManager::getProxyStatus()
{
    for (const char* name : { "https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    core::logLine("没有设置代理");
    return false;
}

void NetRequestManager::cancelAllRequest()
{
    initHttpManager().cancelAll();
    // The GETs still waiting to go end as the cancelled transfers do.
    net::HttpResult cancelled;
    cancelled.error = net::HttpErrorKind::Cancelled;
    cancelled.errorText = "cancelled";
    RequestQueue::cancelWaiting(cancelled);
}

void NetRequestManager::installAppHooks(NetAppHooks installed)
{
    hooks() = std::move(installed);
}

const NetAppHooks& NetRequestManager::appHooks()
{
    return hooks();
}
