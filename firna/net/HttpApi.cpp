#include "firna/net/HttpApi.h"

#include "firna/foundation/UserFeedback.h"
#include "firna/foundation/UserSigProvider.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

namespace {

std::string bucket()
{
    return core::Settings::value("FIRNA_OSS_BUCKET");
}

// Object keys keep the app's prefixes and suffixes and gain a random part, so that two uploads in
// the same millisecond never name the same object.
std::string singleImageKey()
{
    return "image/" + std::to_string(core::Clock::shared().nowMilliseconds()) + "_" + core::randomToken(8) + "_ios.png";
}

std::string listImageKey(size_t index)
{
    return "image/" + std::to_string(index) + "_" + std::to_string(core::Clock::shared().nowMilliseconds()) + "_"
        + core::randomToken(8) + "_ios.png";
}

std::string videoKey(const std::string& fileName)
{
    return "video/" + core::randomToken(8) + "_" + fileName;
}

std::string videoContentType(const std::string& fileName)
{
    auto dot = fileName.find_last_of('.');
    std::string extension = core::lower(dot == std::string::npos ? std::string() : fileName.substr(dot + 1));
    if (extension == "mp4")
        return "video/mp4";
    if (extension == "mov")
        return "video/quicktime";
    return "application/octet-stream";
}

void logProgress(int64_t bytesSent, int64_t totalBytesSent, int64_t totalBytesExpected)
{
    core::log("%lld, %lld, %lld", static_cast<long long>(bytesSent), static_cast<long long>(totalBytesSent),
        static_cast<long long>(totalBytesExpected));
}

}

void HttpApi::request(ApiRequest request, NetResponseHandle handle)
{
    NetRequestManager::send(std::move(request), std::move(handle));
}

void HttpApi::importImAccount(const std::string& userId, const std::string& userName, const std::string& userUrl,
    ImportHandle returnData)
{
    std::string address = core::Settings::value("FIRNA_IM_REST_URL");
    if (address.empty()) {
        core::logLine("IM account import: no service address is set");
        return;
    }
    std::string admin = core::Settings::value("FIRNA_IM_ADMIN");
    if (admin.empty())
        admin = "administrator";
    std::string signature = UserSigProvider::shared().userSigFor(admin);
    if (signature.empty()) {
        core::logLine("IM account import: no user signature");
        return;
    }
    std::string randomText = core::randomToken(4);
    std::string random = std::to_string(randomText.empty() ? 0ul : std::stoul(randomText, nullptr, 16));
    std::string query = "sdkappid=" + std::to_string(UserSigProvider::sdkAppId())
        + "&identifier=" + net::encodeQueryComponent(admin) + "&usersig=" + net::encodeQueryComponent(signature)
        + "&random=" + random + "&contenttype=json";

    net::HttpRequest request;
    request.method = "POST";
    request.url = address + (address.find('?') == std::string::npos ? "?" : "&") + query;
    request.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" } };
    request.body = core::dumpJson(core::Json { { "UserID", userId }, { "Nick", userName }, { "FaceUrl", userUrl } });

    // Its own client: no cookie, token or header of the app server goes to the IM host.
    static net::HttpClient* client = new net::HttpClient();
    client->send(std::move(request), [returnData = std::move(returnData)](net::HttpResult result) {
        if (!result.ok()) {
            core::log("IM account import failed: %s", result.errorText.c_str());
            return;
        }
        auto reply = core::parseJson(result.response.body);
        if (!reply || core::integer(*reply, "ErrorCode", -1) != 0) {
            core::logLine("IM account import refused");
            return;
        }
        if (returnData)
            returnData(*reply);
    });
}

std::shared_ptr<objectstore::Client> HttpApi::objectStoreClient()
{
    auto& provide = NetRequestManager::appHooks().client;
    if (provide) {
        if (auto client = provide())
            return client;
    }
    static std::shared_ptr<objectstore::Client> fromSettings = std::make_shared<objectstore::Client>(
        "https://" + core::Settings::value("FIRNA_OSS_ENDPOINT"),
        std::make_shared<objectstore::CredentialProvider>(core::Settings::value("FIRNA_OSS_KEY_ID"), core::Settings::value("FIRNA_OSS_KEY_SECRET"), ""));
    return fromSettings;
}

namespace {

// The bytes of a picture to store, or the reason there are none to send: no picture or one that
// does not decode (a cut or damaged file) cannot be read; one over the size limit is never
// decoded. Zero bytes are never uploaded.
struct UploadBytes {
    std::string png;
    const char* refusal = nullptr;
};

UploadBytes uploadBytes(const std::shared_ptr<const ui::Image>& image)
{
    if (image && image->exceedsPictureLimit())
        return { {}, Api::kPictureTooLargeText };
    std::string png = image ? image->pngData() : std::string();
    if (png.empty())
        return { {}, Api::kPictureUnreadableText };
    return { std::move(png), nullptr };
}

void refuseUpload(const Api::UploadHandle& handle, const char* refusal)
{
    core::log("a picture that gives nothing to upload was refused: %s", refusal);
    core::RunLoop::main().post([handle, refusal] {
        if (handle)
            handle(false, refusal);
    });
}

// Stores one object and answers with its public address, or the failure text; the loading
// indicator shown for it goes when the store answers.
void putOne(objectstore::Client& client, objectstore::PutObjectRequest request, Api::UploadHandle handle, bool logAddress)
{
    std::string address = client.objectUrl(request.bucket, request.objectKey);
    client.putObject(std::move(request), [handle = std::move(handle), address, logAddress](const std::optional<std::string>& error) {
        UserFeedback::shared().hideActivity();
        if (error) {
            core::log("上传失败 = %s", error->c_str());
            if (handle)
                handle(false, Api::kUploadFailedText);
            return;
        }
        if (logAddress)
            core::log("URL = %s", address.c_str());
        if (handle)
            handle(true, address);
    });
}

}

void HttpApi::uploadPicture(std::shared_ptr<const ui::Image> image, UploadHandle handle)
{
    auto bytes = uploadBytes(image);
    if (bytes.refusal)
        return refuseUpload(handle, bytes.refusal);
    UserFeedback::shared().showActivity();
    auto client = objectStoreClient();
    objectstore::PutObjectRequest request;
    request.bucket = bucket();
    request.objectKey = singleImageKey();
    request.body = std::move(bytes.png);
    request.contentType = "image/png";
    request.uploadProgress = logProgress;
    putOne(*client, std::move(request), std::move(handle), false);
}

void HttpApi::uploadPictures(const std::vector<std::shared_ptr<const ui::Image>>& images, UploadHandle handle)
{
    // Every picture is checked before any is sent: one that cannot go stops the whole list.
    std::vector<std::string> bytes;
    for (const auto& image : images) {
        auto one = uploadBytes(image);
        if (one.refusal)
            return refuseUpload(handle, one.refusal);
        bytes.push_back(std::move(one.png));
    }
    UserFeedback::shared().showActivity();
    struct ListUpload {
        std::vector<std::string> addresses;
        size_t arrived = 0;
        bool over = false;
        UploadHandle handle;
    };
    auto state = std::make_shared<ListUpload>();
    state->addresses.resize(images.size());
    state->handle = std::move(handle);
    if (images.empty()) {
        // Nothing to store: the joined list of no addresses.
        core::RunLoop::main().post([state] {
            UserFeedback::shared().hideActivity();
            if (state->handle)
                state->handle(true, std::string());
        });
        return;
    }
    auto client = objectStoreClient();
    for (size_t i = 0; i < images.size(); ++i) {
        objectstore::PutObjectRequest request;
        request.bucket = bucket();
        request.objectKey = listImageKey(i);
        request.body = std::move(bytes[i]);
        request.contentType = "image/png";
        request.uploadProgress = logProgress;
        std::string address = client->objectUrl(request.bucket, request.objectKey);
        client->putObject(std::move(request), [state, i, address](const std::optional<std::string>& error) {
            if (state->over)
                return; // the list upload has already reported its failure
            if (error) {
                core::log("上传失败 = %s", error->c_str());
                state->over = true;
                UserFeedback::shared().hideActivity();
                if (state->handle)
                    state->handle(false, Api::kUploadFailedText);
                return;
            }
            state->addresses[i] = address;
            if (++state->arrived < state->addresses.size())
                return;
            state->over = true;
            std::string joined;
            for (size_t k = 0; k < state->addresses.size(); ++k)
                joined += (k ? "," : "") + state->addresses[k];
            UserFeedback::shared().hideActivity();
            if (state->handle)
                state->handle(true, joined);
        });
    }
}

void HttpApi::uploadVideo(const std::string& fileUrl, UploadHandle handle)
{
    UserFeedback::shared().showActivity();
    std::string path = fileUrl.rfind("file://", 0) == 0 ? net::percentDecode(fileUrl.substr(7), false) : fileUrl;
    std::string fileName = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    auto client = objectStoreClient();
    objectstore::PutObjectRequest request;
    request.bucket = bucket();
    request.objectKey = videoKey(fileName);
    request.filePath = path;
    request.contentType = videoContentType(fileName);
    request.uploadProgress = logProgress;
    putOne(*client, std::move(request), std::move(handle), true);
}
