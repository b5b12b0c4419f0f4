/*
 * Turns a mixed list of new and already uploaded pictures into one string of addresses. New
 * pictures go up in a single request, and the finish step then walks the original list again to
 * weave the returned addresses between the kept ones.
 */
#include "firna/common/widgets/PhotoListUpload.h"

#include "firna/net/ApiClients.h"

#include <memory>
#include <sstream>

namespace photopicker {

std::vector<std::string> splitUrls(const std::string& joined)
{
    std::vector<std::string> urls;
    std::stringstream in(joined);
    std::string url;
    while (std::getline(in, url, ','))
        if (!url.empty())
            urls.push_back(url);
    return urls;
}

void uploadChosenPhotos(const std::vector<PhotoModel>& list, std::function<void(const std::string& joined)> done)
{
    std::vector<std::shared_ptr<const ui::Image>> uploads;
    for (const auto& item : list)
        if (item.type != PhotoModel::Type::NetworkPhoto)
            uploads.push_back(item.thumbPhoto);
    auto finish = [list, done = std::move(done)](const std::vector<std::string>& uploaded) {
        std::string joined;
        size_t next = 0;
        for (const auto& item : list) {
            // `next` advances only for uploaded items: a list of network A, new, network B with
            // the result [u] gives "A,u,B".
            const std::string& url = item.type == PhotoModel::Type::NetworkPhoto ? item.networkPhotoUrl : uploaded.at(next++);
            joined += (joined.empty() ? "" : ",") + url;
        }
        done(joined);
    };
    if (uploads.empty())
        return finish({});
    apiClients().uploads.QCloudFileUploadListObject(uploads, [finish, expected = uploads.size()](bool success, const std::string& urls) {
        if (!success)
            return;
        auto parts = splitUrls(urls);
        // A wrong number of addresses could not be matched to their pictures, so `done` is not
        // called then either.
        if (parts.size() != expected)
            return;
        finish(parts);
    });
}

}
