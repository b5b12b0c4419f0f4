#include "firna/net/NetRequestManager.h"

#include "firna/foundation/LPUserDefaults.h"
#include "firna/foundation/UserFeedback.h"
#include "firna/net/MoninNet.h"
#include "firna/net/NetRequestEnty.h"
#include "platform/core/Clock.h"
#include "platform/core/JsonArrayText.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TextSplice.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

NetAppHooks& hooks()
{
    static NetAppHooks installed;
    return installed;
}

// JPEG bytes of a picture at a quality from 0 to 1; "" when it has no pixels.
std::string jpegData(const ui::Image* image, double quality)
{
    if (!image)
        return {};
    auto pixels = ui::decodePicture(image->pngData());
    if (!pixels)
        return {};
    int q = std::max(1, std::min(100, static_cast<int>(quality * 100.0 + 0.5)));
    return ui::encodeJpeg(pixels->width, pixels->height, pixels->rgba.data(), q);
}

// "yyyyMMddHHmmss" of now, local time.
std::string timeStamp()
{
    std::time_t now = static_cast<std::time_t>(core::Clock::shared().now());
    std::tm parts {};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
    return text;
}

void appendFormFields(const core::Json& params, std::vector<net::FormPart>& form)
{
    if (!params.is_object())
        return;
    for (auto it = params.begin(); it != params.end(); ++it)
        form.push_back({ it.key(), core::textOf(it.value()), {}, {} });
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

// The reply a handler is running for (main thread): what takeReply may move out.
core::Json* g_handedReply = nullptr;
// The reply a handler is running for when the layer keeps it (a tagged reply): what shareReply
// hands out without a copy.
std::shared_ptr<const core::Json> g_sharedReply;
const core::Json* g_sharedHanded = nullptr;
// The list kept as text of the reply a handler is running for (a request sent with listAsText).
std::shared_ptr<const core::JsonArrayText> g_handedList;
const core::Json* g_listHanded = nullptr;

// The last tagged replies (ETag) of GET requests, decoded and normalised, by address and sign-in
// token: asked for again, a request carries the tag (If-None-Match), and a 304 answer hands the
// kept reply to the handler again, neither sent nor decoded a second time. Main thread only.
struct KeptReply {
    std::shared_ptr<const core::Json> reply;
    std::shared_ptr<const core::JsonArrayText> list; // its `data` kept as text, if asked for so
};
struct TaggedReply {
    std::string key;
    std::string etag;
    KeptReply kept;
};
constexpr size_t kTaggedRepliesKept = 4;
std::vector<TaggedReply>& taggedReplies()
{
    static std::vector<TaggedReply> kept;
    return kept;
}

std::string taggedKey(const std::string& url, const std::string& token) { return token + '\n' + url; }

const TaggedReply* findTagged(const std::string& key)
{
    for (const auto& kept : taggedReplies())
        if (kept.key == key)
            return &kept;
    return nullptr;
}

void forgetTagged(const std::string& key)
{
    std::erase_if(taggedReplies(), [&](const TaggedReply& kept) { return kept.key == key; });
}

void keepTagged(std::string key, std::string etag, KeptReply reply)
{
    forgetTagged(key);
    auto& kept = taggedReplies();
    if (kept.size() >= kTaggedRepliesKept)
        kept.erase(kept.begin()); // the oldest
    kept.push_back({ std::move(key), std::move(etag), std::move(reply) });
}

// What a GET sent with a tag knows: where its reply is kept and the copy it was sent for.
struct Conditional {
    std::string key;
    std::string etag; // the tag the request carried
    KeptReply kept;
};

// The handing of one request's outcome to its handler: the sender's step before it runs first,
// once, and the reply handed is the one takeReply, shareReply and listOfReply know.
class Answer {
public:
    explicit Answer(const std::shared_ptr<NetRequestEnty>& enty)
        : enty(enty)
    {
    }

    void runBeforeAnswer()
    {
        if (ran)
            return;
        ran = true;
        if (enty->beforeAnswer)
            enty->beforeAnswer();
    }

    void give(bool success, core::Json value, std::shared_ptr<const core::JsonArrayText> list = nullptr)
    {
        runBeforeAnswer();
        if (!enty->responseHandle)
            return;
        withList(value, std::move(list), [&] {
            core::Json* outer = std::exchange(g_handedReply, &value);
            enty->responseHandle(success, value);
            g_handedReply = outer;
        });
    }

    void fail(const std::string& text) { give(false, core::Json(text)); }

    // A kept reply handed to the handler as it is: takeReply copies it, shareReply shares it.
    void giveKept(const KeptReply& kept)
    {
        runBeforeAnswer();
        if (!enty->responseHandle)
            return;
        std::shared_ptr<const core::Json> shared = kept.reply;
        withList(*shared, kept.list, [&] {
            core::Json* outer = std::exchange(g_handedReply, nullptr);
            auto outerShared = std::exchange(g_sharedReply, shared);
            const core::Json* outerHanded = std::exchange(g_sharedHanded, shared.get());
            enty->responseHandle(true, *shared);
            g_handedReply = outer;
            g_sharedReply = std::move(outerShared);
            g_sharedHanded = outerHanded;
        });
    }

private:
    // The list kept as text goes with the reply it was taken from, for listOfReply.
    template <typename Handle>
    static void withList(const core::Json& value, std::shared_ptr<const core::JsonArrayText> list, Handle handle)
    {
        auto outerList = std::exchange(g_handedList, std::move(list));
        const core::Json* outerListHanded = std::exchange(g_listHanded, &value);
        handle();
        g_handedList = std::move(outerList);
        g_listHanded = outerListHanded;
    }

    const std::shared_ptr<NetRequestEnty>& enty;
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
        forgetTagged(conditional.key);
        return false;
    }
    result.response.body = std::move(*text);
    return true;
}

struct Decoded {
    core::Json reply; // null for an empty body
    std::shared_ptr<const core::JsonArrayText> list;
};

// The body decoded (its `data` list kept as text for a request sent with listAsText, checked from
// where it parts from the list kept) and, but for a multipart upload's, normalised; nullopt when
// it is not JSON or is nested too deep.
std::optional<Decoded> decode(const NetRequestEnty& enty, std::string& body, const Conditional& conditional, size_t same)
{
    Decoded decoded;
    bool blank = body.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!blank) {
        std::optional<core::Json> parsed;
        if (enty.listAsText) {
            // The list stays the text it came in: its elements are decoded as they are read. The
            // list kept of this address spares checking again what the new one starts with.
            if (auto kept = core::parseJsonKeepingArray(std::move(body), "data", NetRequestManager::kMaxReplyDepth, conditional.kept.list.get(), same)) {
                parsed = std::move(kept->value);
                decoded.list = std::move(kept->array);
            }
        } else {
            parsed = core::parseJson(body, NetRequestManager::kMaxReplyDepth);
        }
        if (!parsed) {
            core::logLine("reply is not JSON");
            return std::nullopt;
        }
        decoded.reply = std::move(*parsed);
    }
    if (enty.requestType < 2)
        decoded.reply = NetRequestManager::setDecimalPointPrecisionProcessing(std::move(decoded.reply));
    return decoded;
}

// A GET's reply: kept with its tag when the server tagged it (and handed as the kept copy), else
// handed as it is.
void answerGet(Answer& answer, Decoded decoded, const net::HttpResult& result, const Conditional& conditional)
{
    if (!conditional.key.empty()) {
        const std::string etag = result.response.header("ETag");
        if (etag.empty()) {
            forgetTagged(conditional.key);
        } else {
            KeptReply kept { std::make_shared<const core::Json>(std::move(decoded.reply)), std::move(decoded.list) };
            keepTagged(conditional.key, etag, kept);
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

void finish(const std::shared_ptr<NetRequestEnty>& enty, net::HttpResult result, const Conditional& conditional)
{
    Answer answer(enty);
    core::log("%s %d", enty->requestUrl.c_str(), result.response.status);
    if (notModified(result, conditional))
        return answer.giveKept(conditional.kept);
    size_t same = 0;
    if (!takeSplice(result, conditional, same) || !result.ok())
        return answer.fail(NetRequestManager::returnStringWithError(result));
    auto decoded = decode(*enty, result.response.body, conditional, same);
    if (!decoded)
        return answer.fail(NetRequestManager::returnStringWithError(result));
    if (enty->requestType == 0)
        return answerGet(answer, std::move(*decoded), result, conditional);
    answerPost(answer, std::move(*decoded), enty->requestType >= 2);
}

}

namespace {

// The GETs on their way to each address (by the key of its tagged replies), and those waiting
// for them to land before they go with the newest tag.
struct GetFlight {
    size_t inFlight = 0;
    std::deque<std::pair<std::shared_ptr<NetRequestEnty>, net::HttpRequest>> waiting;
};
std::unordered_map<std::string, GetFlight>& flights()
{
    static std::unordered_map<std::string, GetFlight> all;
    return all;
}

void landed(const std::string& key);

void sendGet(const std::shared_ptr<NetRequestEnty>& enty, net::HttpRequest request, std::string key)
{
    Conditional conditional;
    conditional.key = std::move(key);
    if (const TaggedReply* kept = findTagged(conditional.key)) {
        request.headers.emplace_back("If-None-Match", kept->etag);
        // A list kept as its text can be brought up to date by a splice of that text.
        if (kept->kept.list)
            request.headers.emplace_back("A-IM", net::kSpliceManipulation);
        conditional.etag = kept->etag;
        conditional.kept = kept->kept;
    }
    ++flights()[conditional.key].inFlight;
    NetRequestManager::initHttpManager().send(std::move(request), [enty, conditional = std::move(conditional)](net::HttpResult result) {
        finish(enty, std::move(result), conditional);
        landed(conditional.key);
    });
}

void landed(const std::string& key)
{
    auto found = flights().find(key);
    if (found == flights().end())
        return;
    GetFlight& flight = found->second;
    if (flight.inFlight > 0)
        --flight.inFlight;
    if (flight.inFlight > 0)
        return;
    if (flight.waiting.empty()) {
        flights().erase(found);
        return;
    }
    auto [enty, request] = std::move(flight.waiting.front());
    flight.waiting.pop_front();
    sendGet(enty, std::move(request), key);
}

}

void NetRequestManager::requestWithEnty(const std::shared_ptr<NetRequestEnty>& enty)
{
    if (!enty)
        return;
    core::logLine(enty->requestUrl);

    if (!isReachable()) {
        if (enty->beforeAnswer)
            core::RunLoop::main().post(enty->beforeAnswer);
        if (enty->responseHandle)
            enty->responseHandle(false, core::Json());
        return;
    }

    net::HttpClient& client = initHttpManager();
    net::HttpRequest request;
    request.url = enty->requestUrl;
    request.headers.emplace_back("Accept", "application/json");
    std::string token = core::textOf(LPUserDefaults::valueWithKey("LoginToken"));
    if (!token.empty())
        request.headers.emplace_back("Authorization", token);

    const core::Json& params = *enty->params;
    switch (enty->requestType) {
    case 0: {
        request.method = "GET";
        std::string query = net::queryString(params);
        if (!query.empty())
            request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + query;
        std::string key = taggedKey(request.url, token);
        // Its tag may be about to change: the GET still on its way to the same address brings
        // the newer one, which this request then carries.
        auto& flight = flights()[key];
        if (flight.inFlight > 0 && findTagged(key)) {
            flight.waiting.push_back({ enty, std::move(request) });
            return;
        }
        return sendGet(enty, std::move(request), std::move(key));
    }
    case 2:
        request.method = "POST";
        request.form.push_back({ "file", jpegData(enty->singleImage.get(), 0.5), enty->singleImageName, "image/jpg" });
        break;
    case 3: {
        request.method = "POST";
        appendFormFields(params, request.form);
        std::string stamp = timeStamp();
        for (size_t i = 0; i < enty->imagesArray.size(); ++i)
            request.form.push_back({ "fileList", jpegData(enty->imagesArray[i].get(), 0.1), stamp + std::to_string(i) + ".jpg", "image/jpg" });
        break;
    }
    default:
        request.method = "POST";
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = params.is_object() || params.is_array() ? core::dumpJson(params) : "{}";
        break;
    }

    client.send(std::move(request), [enty](net::HttpResult result) { finish(enty, std::move(result), Conditional()); });
}

bool NetRequestManager::isReachable()
{
    auto& provide = hooks().moninNet;
    std::shared_ptr<MoninNet> monitor = provide ? provide() : nullptr;
    if (!monitor)
        return true; // no report yet: unknown counts as online
    return monitor->getNetState() != 0;
}

void NetRequestManager::answer(const std::shared_ptr<NetRequestEnty>& enty, net::HttpResult result)
{
    finish(enty, std::move(result), Conditional());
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

namespace {

// Revises every number in place (core::normaliseNumbers on each scalar that changes), so that a
// large reply is not copied.
void normaliseInPlace(core::Json& value)
{
    switch (value.type()) {
    case core::Json::value_t::object:
    case core::Json::value_t::array:
        for (auto& element : value)
            normaliseInPlace(element);
        break;
    case core::Json::value_t::number_float:
    case core::Json::value_t::boolean:
        value = core::normaliseNumbers(value);
        break;
    default:
        break; // integers keep every digit; texts and nulls stay
    }
}

}

std::shared_ptr<const core::Json> NetRequestManager::shareReply(const core::Json& reply)
{
    if (g_sharedReply && &reply == g_sharedHanded)
        return g_sharedReply;
    return std::make_shared<const core::Json>(takeReply(reply));
}

std::shared_ptr<const core::JsonArrayText> NetRequestManager::listOfReply(const core::Json& reply)
{
    return &reply == g_listHanded ? g_handedList : nullptr;
}

core::Json NetRequestManager::listElement(const core::JsonArrayText& list, size_t i)
{
    core::Json element = list.at(i);
    normaliseInPlace(element);
    return element;
}

void NetRequestManager::forgetTaggedReplies()
{
    taggedReplies().clear();
}

core::Json NetRequestManager::takeReply(const core::Json& reply)
{
    if (g_handedReply && &reply == g_handedReply)
        return std::move(*g_handedReply);
    return reply;
}

core::Json NetRequestManager::setDecimalPointPrecisionProcessing(core::Json reply)
{
    if (!(reply.is_object() || reply.is_array() || reply.is_number() || reply.is_boolean()))
        return core::Json();
    normaliseInPlace(reply);
    return reply;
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
    std::vector<std::shared_ptr<NetRequestEnty>> waiting;
    for (auto& [key, flight] : flights()) {
        for (auto& [enty, request] : flight.waiting)
            waiting.push_back(enty);
        flight.waiting.clear();
    }
    for (auto& enty : waiting)
        core::RunLoop::main().post([enty] {
            net::HttpResult result;
            result.error = net::HttpErrorKind::Cancelled;
            result.errorText = "cancelled";
            finish(enty, std::move(result), Conditional());
        });
}

void NetRequestManager::installAppHooks(NetAppHooks installed)
{
    hooks() = std::move(installed);
}

const NetAppHooks& NetRequestManager::appHooks()
{
    return hooks();
}
