/*
 * Walks through the process-wide services one by one and undoes what a test left in them. Those
 * replaced as a whole object get install(nullptr), those that hold state are reset, and a few
 * settings are written back by hand. The order matters around the app's own services: the request
 * hooks are emptied, then the app's services are installed, then a running FakeServer is handled.
 */
#include "StandIns.h"

#include "FakeServer.h"

#include "firna/app/AppServices.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/FNWeChatOpenIdExchange.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "firna/foundation/UserSigProvider.h"
#include "firna/net/NetRequestManager.h"
#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/analytics/Analytics.h"
#include "platform/sdk/chatkit/ChatKitConfig.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/sdk/maps/MapPrivacy.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/sdk/push/PushService.h"
#include "platform/sdk/push/UserNotificationCenter.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Keyboard.h"

namespace testing_support {

void resetStandIns()
{
    im::IMManager::install(nullptr);
    chatkit::ChatKitConfig::install(nullptr);
    maps::MapPrivacy::install(nullptr);
    analytics::Analytics::install(nullptr);
    push::PushService::install(nullptr);
    push::UserNotificationCenter::install(nullptr);
    wechat::WeChatApi::install(nullptr);
    oneclick::OneClickLogin::install(nullptr);
    picker::CaptureDevice::install(nullptr);
    picker::PhotoLibrary::shared().reset();
    photopicker::Album::shared().reset();
    ZKTools::install(nullptr);
    UserSigProvider::install(nullptr);
    FNWeChatOpenIdExchange::install(nullptr);
    // Emptied ahead of app_services::install, so nothing that call sets up is cleared by this
    // line.
    NetRequestManager::installAppHooks({});
    app_services::install();
    // Comes after app_services::install, so the defaults don't overwrite what a running server
    // puts in place.
    FakeServer::handOverRunning();
    net::Reachability::shared().reset();
    DSBaActivityView::reset();
    loc::PositionSource::reset();
    loc::LocationManager::resetAuthorization();
    // An empty list leaves no places from an earlier test.
    maps::GeoSearch::shared().setPlaces({});
    // Set on the class and not on one map, so it would outlive the test's view.
    maps::MapView::setTerrainEnabled(false);
    media::ScreenRecorder::reset();
    ble::SimulatedRadio::reset();
    keyboard::KeyboardManager::reset();
    ui::Keyboard::shared().reset();
    ui::Animation::clearHistory();
    ui::ImageCache::install(nullptr);
}

}
