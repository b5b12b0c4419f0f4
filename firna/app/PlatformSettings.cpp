/*
 * Turns the build-time entries into the defaults of core::Settings, then connects the platform's
 * parts to the app's setting names. What the parts receive is a function that looks the setting
 * up, not its present text, so a later core::Settings::set() reaches them without another
 * install(). The parts that need several settings take them as one group.
 */
#include "firna/app/PlatformSettings.h"

#include "firna/app/BuildSettings.h"
#include "platform/core/Module.h"
#include "platform/core/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/render/NamedPictures.h"
#include "platform/sdk/calendar/EventStore.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/storage/AppFolders.h"

#include <map>
#include <string>

namespace platform_settings {

namespace {

    // The setting `name` as it stands whenever it is read.
    core::TextSource setting(const char* name)
    {
        // Captures the pointer, not a copy of the name, so the name must outlive the source; the
        // string literals passed below do.
        return [name] { return core::Settings::value(name); };
    }

}

void install()
{
    // emplace() keeps the first value if a name occurs twice among the entries.
    std::map<std::string, std::string> defaults;
    for (const auto& entry : build_settings::kEntries)
        defaults.emplace(entry.name, entry.value);
    // The defaults go in before the sources are handed out, so a source read straight away already
    // finds them.
    core::Settings::setDefaults(std::move(defaults));

    storage::AppFolders::setNamedDataDirectory(setting("FIRNA_DATA_DIR"));
    render::NamedPictures::setNamedDirectory(setting("FIRNA_IMAGES_DIR"));
    core::Module::setNamedFolder(setting("FIRNA_MODULES_DIR"));
    objectstore::Client::setStoreAddress(setting("FIRNA_OSS_URL"));
    im::IMManager::setSecretKeySource(setting("FIRNA_IM_SECRET_KEY"));
    // The sources in a braced group are matched by position, so their order matters.
    oneclick::OneClickLogin::setCarrier({ setting("FIRNA_CARRIER_NAME"), setting("FIRNA_CARRIER_PHONE") });
    maps::MapView::setTileSources({ setting("FIRNA_MAP_TILES_STANDARD"), setting("FIRNA_MAP_TILES_SATELLITE"), setting("FIRNA_MAP_ATTRIBUTION") });
    loc::LocationManager::setPhoneSettings(
        { setting("FIRNA_LOCATION_SERVICES"), setting("FIRNA_LOCATION_AUTHORIZATION"), setting("FIRNA_LOCATION_ANSWER") });
    calendar::EventStore::setStartAuthorization(setting("FIRNA_CALENDAR_AUTHORIZATION"));
    picker::CaptureDevice::setStartAuthorization(setting("FIRNA_CAMERA_AUTHORIZATION"));
    picker::PhotoLibrary::setPermission(setting("FIRNA_PHOTOS_AUTHORIZATION"));
    media::ScreenRecorder::setPhoneSettings({ setting("FIRNA_SCREEN_RECORDING"), setting("FIRNA_SCREEN_RECORDING_ANSWER") });
}

}
