#pragma once

#include "firna/net/Api.h"
#include "firna/net/ObjectUploads.h"

#include <memory>

namespace objectstore {
class Client;
}

// The app's servers over HTTP: requests through the request layer (NetRequestManager) on the app
// server's roots (NetInstance), uploads through the object-storage client, the account import
// through a client of its own. It holds no state: the layer's client and kept replies are
// the layer's.
class HttpApi : public Api {
public:
    void request(ApiRequest request, NetResponseHandle handle) override;
    void uploadPicture(std::shared_ptr<const ui::Image> picture, UploadHandle handle) override;
    void uploadPictures(const std::vector<std::shared_ptr<const ui::Image>>& pictures, UploadHandle handle) override;
    void uploadVideo(const std::string& fileUrl, UploadHandle handle) override;
    void importImAccount(const std::string& userId, const std::string& userName, const std::string& userUrl,
        ImportHandle handle) override;
    void fetchDocument(const std::string& address, size_t maxBytes, DocumentHandle handle) override;

    // The object-storage client of the uploads: the application delegate's `client` (the hook
    // NetAppHooks::client); until one is installed, one client made from the settings.
    static std::shared_ptr<objectstore::Client> objectStoreClient();
    // The store of the uploads: the object-storage client's.
    static ObjectUploads::Store objectStore();
};
