#pragma once

#include "firna/net/NetRequestEnty.h"
#include "platform/core/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
}

// One request to the app server as the facade asks for it.
struct ApiRequest {
    std::string path; // relative to the API root (to the upload root for the uploads)
    int64_t type = NetRequestTypePOST; // a NetRequestType code; any other is a POST
    std::shared_ptr<core::Json> params; // as sent: a dictionary or an array (none: an empty dictionary)
    bool showsActivity = false; // the loading indicator shows while it is on its way
    bool listAsText = false; // its reply's `data` list is kept as text (NetRequestManager::listOfReply)
    // A multipart upload of one picture (NetRequestTypeUploadImage): the part "file".
    std::shared_ptr<const ui::Image> picture;
    std::string pictureName;
};

// What the app asks of its servers: the app server's requests, the object store's uploads and the
// messaging service's account import. The facade (NetApiManager) forwards every call of a screen
// to the one installed; the app's composition root installs the one over HTTP (HttpApi) and a test
// may install a fake that records the calls and answers them.
class Api {
public:
    using UploadHandle = std::function<void(bool success, const std::string& result)>;
    using ImportHandle = std::function<void(const core::Json& reply)>;

    virtual ~Api() = default;

    // The handler follows the contract of NetResponseHandle.
    virtual void request(ApiRequest request, NetResponseHandle handle) = 0;
    // The object store's uploads (see NetApiManager::QCloudFileUploadObject and the others).
    virtual void uploadPicture(std::shared_ptr<const ui::Image> picture, UploadHandle handle) = 0;
    virtual void uploadPictures(const std::vector<std::shared_ptr<const ui::Image>>& pictures, UploadHandle handle) = 0;
    virtual void uploadVideo(const std::string& fileUrl, UploadHandle handle) = 0;
    // The messaging service's import of a user account (NetApiManager::tencentImInsertWithUserId).
    virtual void importImAccount(const std::string& userId, const std::string& userName, const std::string& userUrl,
        ImportHandle handle)
        = 0;
};
