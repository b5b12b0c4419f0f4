// The app's settings reach the platform's stand-ins: the build-time values are the defaults, and a
// setting changed after start (by the runner, a test or the environment) is what a stand-in
// reads next.
#include "platform/core/Module.h"
#include "platform/core/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/render/NamedPictures.h"
#include "platform/sdk/calendar/EventStore.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/storage/AppFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

class PlatformSettings : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Settings go before the two resets, so that a status worked out afresh cannot come from a
        // value this test had set.
        core::Settings::clearAll();
        loc::LocationManager::resetAuthorization();
        calendar::device::resetAuthorization();
    }
};

TEST_F(PlatformSettings, TheBuildTimeValuesAreTheDefaults)
{
    EXPECT_EQ(core::Settings::value("FIRNA_OSS_BUCKET"), "korvindk");
    EXPECT_EQ(core::Settings::value("FIRNA_SHARE_LINK"), "https://www.bing.com/");
    core::Settings::set("FIRNA_OSS_BUCKET", "other");
    EXPECT_EQ(core::Settings::value("FIRNA_OSS_BUCKET"), "other");
    // clear() takes off the override and uncovers the build-time value; it does not leave the
    // setting blank.
    core::Settings::clear("FIRNA_OSS_BUCKET");
    EXPECT_EQ(core::Settings::value("FIRNA_OSS_BUCKET"), "korvindk");
}

TEST_F(PlatformSettings, ASettingSetAfterStartReachesItsStandIn)
{
    storage::ScopedDataDirectory data;
    const std::string folder = data.path();
    struct Case {
        const char* name;
        std::string value;
        std::function<bool()> reads; // true when the stand-in reads what `value` says
    };
    const Case cases[] = {
        { "FIRNA_OSS_URL", "http://127.0.0.1:9", [] { return objectstore::Client("https://oss.example.test", nullptr).objectUrl("b", "k") == "http://127.0.0.1:9/b/k"; } },
        { "FIRNA_CARRIER_NAME", "中国移动", [] { return oneclick::OneClickLogin().currentCarrierName() == "中国移动"; } },
        { "FIRNA_CARRIER_PHONE", "13900001111", [] { return oneclick::OneClickLogin().phoneNumber() == "13900001111"; } },
        { "FIRNA_MAP_TILES_STANDARD", "https://t/{z}/{x}/{y}", [] { return maps::MapView::tilePattern(maps::MapType::Standard) == "https://t/{z}/{x}/{y}"; } },
        { "FIRNA_MAP_TILES_SATELLITE", "https://s/{z}/{x}/{y}", [] { return maps::MapView::tilePattern(maps::MapType::Satellite) == "https://s/{z}/{x}/{y}"; } },
        { "FIRNA_MAP_ATTRIBUTION", "© 地图", [] { return maps::MapView::tileAttribution() == "© 地图"; } },
        { "FIRNA_LOCATION_SERVICES", "off", [] { return !loc::LocationManager::locationServicesEnabled(); } },
        { "FIRNA_LOCATION_AUTHORIZATION", "denied", [] {
             // Asks for a fresh status, so that the answer from the reading before the change is
             // not what gets compared.
             loc::LocationManager::resetAuthorization();
             return loc::LocationManager::authorizationStatus() == loc::AuthorizationStatus::Denied;
         } },
        { "FIRNA_CALENDAR_AUTHORIZATION", "authorized", [] {
             calendar::device::resetAuthorization();
             return calendar::EventStore::authorizationStatusForEntityType(calendar::EntityType::Event) == calendar::AuthorizationStatus::Authorized;
         } },
        { "FIRNA_CAMERA_AUTHORIZATION", "denied", [] { return picker::CaptureDevice().authorizationStatusForVideo() == picker::AuthorizationStatus::Denied; } },
        { "FIRNA_SCREEN_RECORDING", "unavailable", [] { return !media::ScreenRecorder::shared().isAvailable(); } },
        { "FIRNA_IMAGES_DIR", folder, [folder] { return render::NamedPictures::directory() == folder; } },
        { "FIRNA_MODULES_DIR", folder + "/modules", [folder] { return core::Module::searchPath().front() == folder + "/modules"; } },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.reads()) << c.name << " reads so before it is set";
        core::Settings::set(c.name, c.value);
        EXPECT_TRUE(c.reads()) << c.name;
        core::Settings::clear(c.name);
        EXPECT_FALSE(c.reads()) << c.name << " once cleared";
    }
}

TEST_F(PlatformSettings, TheEnvironmentReachesTheStandInsToo)
{
    storage::ScopedDataDirectory data;
    storage::AppFolders::setDataDirectory("");
    // A folder below the scoped one, so its path differs and a match can only come from the
    // environment variable.
    const std::string named = data.path() + "/from-environment";
    ::setenv("FIRNA_DATA_DIR", named.c_str(), 1);
    ::setenv("FIRNA_CARRIER_NAME", "中国联通", 1);
    EXPECT_EQ(storage::AppFolders::dataDirectory(), named);
    EXPECT_EQ(oneclick::OneClickLogin().currentCarrierName(), "中国联通");
    ::unsetenv("FIRNA_DATA_DIR");
    ::unsetenv("FIRNA_CARRIER_NAME");
    // The same question gets a new answer once the variable is gone, so the environment is looked
    // up at each call.
    EXPECT_EQ(oneclick::OneClickLogin().currentCarrierName(), std::nullopt);
    // Puts the scoped directory back before the folder named by the environment is deleted, so the
    // app's folders no longer point there. remove_all accepts a path that does not exist.
    storage::AppFolders::setDataDirectory(data.path());
    std::filesystem::remove_all(named);
}

}
