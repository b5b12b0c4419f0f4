/*
 * Hands pictures and movies on by two routes. The QCloud methods forward to the matching Api
 * upload call with an UploadHandle; the FileUpload methods build an ApiRequest holding the
 * parameters and pictures, then pass it to api().request with a NetResponseHandle.
 */
#include "firna/net/UploadClient.h"

#include "firna/net/ApiPaths.h"

#include <nlohmann/json.hpp>

void UploadClient::QCloudFileUploadObject(std::shared_ptr<const ui::Image> image, UploadHandle handle) const
{
    api().uploadPicture(std::move(image), std::move(handle));
}

void UploadClient::QCloudFileUploadListObject(const std::vector<std::shared_ptr<const ui::Image>>& images, UploadHandle handle) const
{
    api().uploadPictures(images, std::move(handle));
}

void UploadClient::QCloudFileUploadVideoObject(const std::string& fileUrl, UploadHandle handle) const
{
    api().uploadVideo(fileUrl, std::move(handle));
}

void UploadClient::FileUploadWithParamDict(const core::Json& param, std::shared_ptr<const ui::Image> singleImage,
    const std::string& singleImageName, NetResponseHandle handle) const
{
    ApiRequest request = requestOf({ "", NetRequestTypeUploadImage }, param, false);
    // The picture and its name have to be in place before the request is moved away below; set
    // later, they would miss the upload.
    request.picture = std::move(singleImage);
    request.pictureName = singleImageName;
    api().request(std::move(request), std::move(handle));
}

void UploadClient::FileUploadListWithParamDict(const core::Json& param, std::vector<std::shared_ptr<const ui::Image>> images,
    NetResponseHandle handle) const
{
    // The plural type goes with the pictures field, as NetRequestTypeUploadImage goes with picture
    // and pictureName.
    ApiRequest request = requestOf({ "", NetRequestTypeUploadImages }, param, false);
    request.pictures = std::move(images);
    api().request(std::move(request), std::move(handle));
}
