#include "firna/net/NetRequestManager.h"

#include "firna/common/DSBaActivityView.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ViewToast.h"
#include "firna/net/MoninNet.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetRequestEnty.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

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
    showLoadingMegOnKeyWindow(NetRequestManager::kLoginExpiredText, 1);
    if (hooks().showOneClickLogin)
        hooks().showOneClickLogin();
}

void finish(const std::shared_ptr<NetRequestEnty>& enty, net::HttpResult result)
{
    auto hide = [&] {
        if (enty->showsActivity)
            NetRequestManager::HiddView();
    };
    auto call = [&](bool success, const core::Json& value) {
        if (enty->responseHandle)
            enty->responseHandle(success, value);
    };
    core::log("%s %d", enty->requestUrl.c_str(), result.response.status);

    if (!result.ok()) {
        std::string text = NetRequestManager::returnStringWithError(result);
        hide();
        call(false, core::Json(text));
        return;
    }

    core::Json reply;
    const std::string& body = result.response.body;
    bool blank = body.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!blank) {
        auto parsed = core::parseJson(body, NetRequestManager::kMaxReplyDepth);
        if (!parsed) {
            // Not JSON (or nested too deep): a failure whose text is the body.
            core::logLine("reply is not JSON");
            std::string text = NetRequestManager::returnStringWithError(result);
            hide();
            call(false, core::Json(text));
            return;
        }
        reply = std::move(*parsed);
    }

    bool multipart = enty->requestType >= 2;
    if (!multipart)
        reply = NetRequestManager::setDecimalPointPrecisionProcessing(std::move(reply));
    hide();
    if (enty->requestType == 0) {
        call(true, reply);
        return;
    }
    if (NetRequestManager::commonCheckErrorCode(reply) && core::integer(reply, "status") == 403) {
        if (isGuestMode()) {
            if (multipart) {
                call(true, reply);
            } else {
                // Dropped for the screen's view of things, but still answered so that refresh
                // controls and busy states end.
                call(false, core::Json());
            }
            return;
        }
        loginExpired();
    }
    call(true, reply);
}

}

void NetRequestManager::requestWithEnty(const std::shared_ptr<NetRequestEnty>& enty)
{
    if (!enty)
        return;
    core::logLine(enty->requestUrl);

    if (!NetApiManager::getNetStaus()) {
        if (enty->showsActivity)
            core::RunLoop::main().post([] { HiddView(); });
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
        break;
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

    client.send(std::move(request), [enty](net::HttpResult result) { finish(enty, std::move(result)); });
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
    if (!NetApiManager::getNetStaus())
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

core::Json NetRequestManager::setDecimalPointPrecisionProcessing(core::Json reply)
{
    if (!(reply.is_object() || reply.is_array() || reply.is_number() || reply.is_boolean()))
        return core::Json();
    normaliseInPlace(reply);
    return reply;
}

void NetRequestManager::HiddView()
{
    DSBaActivityView::hideActiviTy();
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
}

void NetRequestManager::installAppHooks(NetAppHooks installed)
{
    hooks() = std::move(installed);
}

const NetAppHooks& NetRequestManager::appHooks()
{
    return hooks();
}
