/*
 * Turns an address into a local path and has the movie there parsed into an asset. A failure still
 * gives the caller a non-null asset, with isReadable() false and file() null, so isReadable() has
 * to be checked before file() is used.
 */
#include "platform/sdk/media/Asset.h"

#include <cctype>

namespace media {

std::string pathFromURL(const std::string& url)
{
    std::string path;
    const std::string scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) == 0)
        path = url.substr(scheme.size());
    else if (url.find("://") == std::string::npos)
        return url;
    else
        return {};
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(path[i]);
        }
    }
    return out;
}

std::shared_ptr<Asset> Asset::assetWithURL(const std::string& url)
{
    auto asset = std::make_shared<Asset>();
    asset->m_path = pathFromURL(url);
    if (asset->m_path.empty()) {
        asset->m_error = "unsupported address";
        return asset;
    }
    asset->m_file = MovieFile::read(asset->m_path, asset->m_error);
    return asset;
}

std::vector<std::string> exportPresetsCompatibleWithAsset(const Asset& asset)
{
    if (!asset.isReadable())
        return {};
    return { kPresetLowQuality, kPresetMediumQuality, kPresetHighestQuality, kPresetPassthrough };
}

}
