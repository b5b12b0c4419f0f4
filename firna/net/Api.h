#pragma once

#include "firna/net/ApiRequest.h"
#include "platform/core/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
}

// What the app asks of its servers: the app server's requests, the object store's uploads and the
// messaging service's account import. The domain clients (ApiClients) make every call of a
// screen on the one they were made with: the app's composition root makes them on the one over
// HTTP (HttpApi); a test makes them on a fake that records the calls and answers them.
class Api {
public:
    using UploadHandle = std::function<void(bool success, const std::string& result)>;
    using ImportHandle = std::function<void(const core::Json& reply)>;
    // A document's body, or none and the failure's text.
    using DocumentHandle = std::function<void(std::optional<std::string> body, const std::string& failure)>;

    virtual ~Api() = default;

    // The handler follows the contract of NetResponseHandle.
    virtual void request(ApiRequest request, NetResponseHandle handle) = 0;
    // The object store's uploads. Handlers run once on the main loop with (YES, public address) or
    // (NO, kUploadFailedText); the loading indicator is shown while they run and hidden once. A
    // picture that cannot go is refused before anything is sent, with kPictureTooLargeText or
    // kPictureUnreadableText. A list's addresses come in the order of the pictures, joined by
    // ","; its first failure ends it.
    virtual void uploadPicture(std::shared_ptr<const ui::Image> picture, UploadHandle handle) = 0;
    virtual void uploadPictures(const std::vector<std::shared_ptr<const ui::Image>>& pictures, UploadHandle handle) = 0;
    virtual void uploadVideo(const std::string& fileUrl, UploadHandle handle) = 0;
    // Imports a user account into the messaging service (its REST account-import call at the
    // setting FIRNA_IM_REST_URL, authorised by the application id and an administrator's user
    // signature); the handler gets the service's reply when its `ErrorCode` is 0. The call goes
    // through its own HTTP client: the app server's token and cookies never reach the IM host.
    virtual void importImAccount(const std::string& userId, const std::string& userName, const std::string& userUrl,
        ImportHandle handle)
        = 0;
    // A document fetched whole (GET) from an address of its own, not the app server's (the city
    // list): at most `maxBytes` of it, or a failure; the app server's token and cookies never go
    // with it. The handler runs once, on the main loop.
    virtual void fetchDocument(const std::string& address, size_t maxBytes, DocumentHandle handle) = 0;

    static constexpr const char* kUploadFailedText = "上传失败";
    // A picture refused before anything is sent: over the size limit, or one that cannot be
    // read (missing, cut or damaged).
    static constexpr const char* kPictureTooLargeText = "图片太大，请选择较小的图片";
    static constexpr const char* kPictureUnreadableText = "图片无法读取，请选择其他图片";
};
