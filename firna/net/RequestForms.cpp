/*
 * Turns an ApiRequest into the HttpRequest that goes on the wire. httpRequestOf sets the address
 * and headers first, then the entity type from NetInstance decides the method and where the
 * content goes: query, multipart form or JSON body. Pictures pass through jpegData, which decodes
 * them and encodes them again as JPEG.
 */
#include "firna/net/RequestForms.h"

#include "firna/net/NetInstance.h"
#include "platform/core/Clock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>

namespace {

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

}

const core::Json& ApiRequest::sentParams() const
{
    // Static because a reference is returned: absent or scalar parameters give this shared empty
    // object, which must outlive the call.
    static const core::Json empty = core::Json::object();
    return params && (params->is_object() || params->is_array()) ? *params : empty;
}

std::string RequestForms::jpegData(const ui::Image* image, double quality)
{
    if (!image)
        return {};
    auto pixels = ui::decodePicture(image->pngData());
    if (!pixels)
        return {};
    // Rounds to a whole percent and keeps it within 1 to 100: 0.5 gives 50, 0.1 gives 10, and 0
    // gives 1.
    int q = std::max(1, std::min(100, static_cast<int>(quality * 100.0 + 0.5)));
    return ui::encodeJpeg(pixels->width, pixels->height, pixels->rgba.data(), q);
}

net::HttpRequest RequestForms::httpRequestOf(const ApiRequest& apiRequest, const std::string& token)
{
    net::HttpRequest request;
    request.url = NetInstance::shareInstance().commonRequestUrl(apiRequest.type, apiRequest.path);
    request.headers.emplace_back("Accept", "application/json");
    if (!token.empty())
        request.headers.emplace_back("Authorization", token);

    const core::Json& params = apiRequest.sentParams();
    switch (NetInstance::entityType(apiRequest.type)) {
    case 0: {
        request.method = "GET";
        std::string query = net::queryString(params);
        // An address that already has a query is extended with "&": "a?x=1" and "y=2" give
        // "a?x=1&y=2".
        if (!query.empty())
            request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + query;
        break;
    }
    case 2:
        request.method = "POST";
        request.form.push_back({ "file", jpegData(apiRequest.picture.get(), 0.5), apiRequest.pictureName, "image/jpg" });
        break;
    case 3: {
        request.method = "POST";
        appendFormFields(params, request.form);
        // Taken once before the loop, so the pictures share one stamp and the index tells them
        // apart: stamp S gives S0.jpg, then S1.jpg.
        std::string stamp = timeStamp();
        for (size_t i = 0; i < apiRequest.pictures.size(); ++i)
            request.form.push_back({ "fileList", jpegData(apiRequest.pictures[i].get(), 0.1), stamp + std::to_string(i) + ".jpg", "image/jpg" });
        break;
    }
    default:
        request.method = "POST";
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = core::dumpJson(params);
        break;
    }
    return request;
}
