// The runner's start-up steps beside the server: the album, messaging, places and pictures.
#include "firna/runner/RunnerStart.h"

#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "platform/core/Crypto.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageCodec.h"
#include "tools/devserver/DemoServer.h"
#include "tools/devserver/DevServer.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace runner {

void stockDemoAlbum(const std::string& demoDir)
{
    // Three photos (album_photo_1 ... 3); the first is a wide one, drawn at the course banner's
    // proportions, for the course the tour publishes.
    auto& album = photopicker::Album::shared();
    const char* const albumScenes[] = { "pictures/course01.png", "pictures/scene04.png", "pictures/scene07.png" };
    for (size_t i = 0; i < std::size(albumScenes) && i < album.items.size(); ++i) {
        auto bytes = storage::readWholeFile(demoDir + "/" + albumScenes[i]);
        if (auto image = bytes ? ui::Image::fromData(*bytes) : nullptr) {
            album.items[i].thumbPhoto = image;
            album.items[i].previewPhoto = image;
        }
    }
}

void startMessaging(const devserver::DemoServer* demo, std::ostream& err)
{
    // Against the embedded server, without a configured key, signatures are made and checked
    // with a key of this run only.
    im::IMManager::install(nullptr);
    if (demo && core::Settings::value("FIRNA_IM_SECRET_KEY").empty())
        core::Settings::set("FIRNA_IM_SECRET_KEY", core::randomToken(32));
    // The peers' pictures ("upload:demo/avatars/...") are the embedded server's drawn avatars.
    auto directory = demo ? demo->messagingDirectory() : storage::readWholeFile(devserver::DevServer::demoDir() + "/im.json");
    if (!directory || !im::IMManager::shared().loadDirectory(*directory))
        err << "firnaApp: warning: no messaging peers in " << devserver::DevServer::demoDir() << "/im.json\n";
}

void keepMessaging(const std::string& dataDir, bool fresh, std::ostream& err)
{
    const std::string folder = dataDir + "/messaging";
    if (std::string problem; fresh && !im::IMManager::clearKept(folder, &problem))
        err << "firnaApp: warning: the chats kept in " << folder << " could not be removed (" << problem << ")\n";
    if (std::string problem = im::IMManager::shared().keepIn(folder); !problem.empty())
        err << "firnaApp: warning: " << problem << "\n";
}

void loadPlaces(std::ostream& err)
{
    if (auto places = storage::readWholeFile(devserver::DevServer::demoDir() + "/places.json"); !places || !maps::GeoSearch::shared().loadPlaces(*places))
        err << "firnaApp: warning: no table of places in " << devserver::DevServer::demoDir() << "; positions get no address\n";
}

std::unique_ptr<net::HttpClient> installImageFetcher()
{
    auto client = std::make_unique<net::HttpClient>();
    ui::ImageCache::shared().setBoundedFetcher([client = client.get()](const std::string& url, size_t maxBytes,
                                                   std::function<void(bool, std::string)> done) {
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
            done(false, {});
            return;
        }
        net::HttpRequest request;
        request.url = url;
        request.redirectAllowed = image_address::rule(); // a redirect follows the picture rule too
        // A load with a bound of its own (a map tile) stops reading there.
        request.maxResponseBytes = maxBytes ? std::min(maxBytes, ui::kMaxPictureBytes) : ui::kMaxPictureBytes;
        client->send(std::move(request), [done = std::move(done)](net::HttpResult result) {
            done(result.ok(), result.ok() ? std::move(result.response.body) : std::string());
        });
    });
    return client;
}

}
