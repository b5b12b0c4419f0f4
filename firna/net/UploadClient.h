#pragma once

#include "firna/net/ApiClient.h"

#include <string>
#include <vector>

namespace ui {
class Image;
}

// The uploads: pictures and movies to the object store (bucket: setting FIRNA_OSS_BUCKET; see
// Api for their answers and refusals) and a picture as a multipart form to the upload root.
class UploadClient : public ApiClient {
public:
    using ApiClient::ApiClient;
    using UploadHandle = Api::UploadHandle;

    void QCloudFileUploadObject(std::shared_ptr<const ui::Image> image, UploadHandle handle) const;
    // The addresses in the order of the pictures, joined by ","; the first failure ends it.
    void QCloudFileUploadListObject(const std::vector<std::shared_ptr<const ui::Image>>& images, UploadHandle handle) const;
    void QCloudFileUploadVideoObject(const std::string& fileUrl, UploadHandle handle) const;
    // Multipart upload of one picture (part "file", JPEG at quality 0.5) to the upload root.
    void FileUploadWithParamDict(const core::Json& param, std::shared_ptr<const ui::Image> singleImage,
        const std::string& singleImageName, NetResponseHandle handle) const;
    // Multipart upload of a list of pictures (parts "fileList", JPEG at quality 0.1, named by the
    // time) with the parameters as form fields, to the upload root.
    void FileUploadListWithParamDict(const core::Json& param, std::vector<std::shared_ptr<const ui::Image>> images,
        NetResponseHandle handle) const;
};
