#pragma once

#include "firna/net/Api.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The uploads to the object store as the app makes them, on a store that puts the objects: the
// pictures as PNG (checked before anything is sent), object keys with the app's prefixes and a
// random part, a list's addresses joined in order, the loading indicator shown while they run
// (see Api for the answers). HttpApi puts them with the object-storage client; a fake of the
// servers keeps them itself.
class ObjectUploads {
public:
    // The store's answer to one put: an error, or none and the object's public address.
    using Stored = std::function<void(const std::optional<std::string>& error, const std::string& address)>;
    struct Store {
        // Puts the object and answers once, on the main loop.
        std::function<void(objectstore::PutObjectRequest request, Stored stored)> put;
    };

    static void uploadPicture(const Store& store, std::shared_ptr<const ui::Image> picture, Api::UploadHandle handle);
    static void uploadPictures(const Store& store, const std::vector<std::shared_ptr<const ui::Image>>& pictures,
        Api::UploadHandle handle);
    static void uploadVideo(const Store& store, const std::string& fileUrl, Api::UploadHandle handle);
};
