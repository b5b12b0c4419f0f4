#include "firna/net/ObjectUploads.h"

#include "firna/foundation/UserFeedback.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Strings.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/Image.h"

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
void putOne(const ObjectUploads::Store& store, objectstore::PutObjectRequest request, Api::UploadHandle handle, bool logAddress)
{
    store.put(std::move(request), [handle = std::move(handle), logAddress](const std::optional<std::string>& error, const std::string& address) {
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

void ObjectUploads::uploadPicture(const Store& store, std::shared_ptr<const ui::Image> image, Api::UploadHandle handle)
{
    auto bytes = uploadBytes(image);
    if (bytes.refusal)
        return refuseUpload(handle, bytes.refusal);
    UserFeedback::shared().showActivity();
    objectstore::PutObjectRequest request;
    request.bucket = bucket();
    request.objectKey = singleImageKey();
    request.body = std::move(bytes.png);
    request.contentType = "image/png";
    request.uploadProgress = logProgress;
    putOne(store, std::move(request), std::move(handle), false);
}

void ObjectUploads::uploadPictures(const Store& store, const std::vector<std::shared_ptr<const ui::Image>>& images, Api::UploadHandle handle)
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
        Api::UploadHandle handle;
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
    for (size_t i = 0; i < images.size(); ++i) {
        objectstore::PutObjectRequest request;
        request.bucket = bucket();
        request.objectKey = listImageKey(i);
        request.body = std::move(bytes[i]);
        request.contentType = "image/png";
        request.uploadProgress = logProgress;
        store.put(std::move(request), [state, i](const std::optional<std::string>& error, const std::string& address) {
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

void ObjectUploads::uploadVideo(const Store& store, const std::string& fileUrl, Api::UploadHandle handle)
{
    UserFeedback::shared().showActivity();
    std::string path = fileUrl.rfind("file://", 0) == 0 ? net::percentDecode(fileUrl.substr(7), false) : fileUrl;
    std::string fileName = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    objectstore::PutObjectRequest request;
    request.bucket = bucket();
    request.objectKey = videoKey(fileName);
    request.filePath = path;
    request.contentType = videoContentType(fileName);
    request.uploadProgress = logProgress;
    putOne(store, std::move(request), std::move(handle), true);
}
