/*
 * Gives each test a signed-in app that talks to a local fake server, with location allowed and one
 * known city. A test sets its replies, opens a screen with open(), waits for the replies and then
 * looks at the views or the recorded requests. Teardown lets go of the screens before it finishes
 * the server.
 */
#pragma once

// Screen tests of the snow maps: the recording fake of the app server, the position source, a table of places
// for the reverse geocoder, and a navigation stack to push screens on.
#include "AppHarness.h"

#include "FakeServer.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/Settings.h"
#include "platform/location/PositionSource.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The data is pasted in as JSON text, so a string value must bring its own quotes, and msg must
// hold no quote or backslash. snowReply(500, \"x\") gives status 500, msg x and data null.
inline std::string snowReply(int status, const std::string& msg, const std::string& data = "null")
{
    return "{\"status\":" + std::to_string(status) + ",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

class SnowMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        // The server must be running before it is installed as the app's server.
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        core::Settings::set("FIRNA_LOCATION_AUTHORIZATION", "always");
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        maps::Place place;
        place.center = { 43.43, 126.62 };
        // Lookups near this centre find 吉林市.
        place.radius = 20000;
        place.address.city = "吉林市";
        maps::GeoSearch::shared().setPlaces({ place });
    }

    void TearDown() override
    {
        navigation.reset();
        testing_support::finishServer(server);
    }

    // configure sets up the screen's properties; left empty, the screen opens with its defaults.
    template <typename T>
    std::shared_ptr<T> open(std::function<void(T&)> configure = {})
    {
        return app.openInNavigation<T>(navigation, configure);
    }

    void waitForReplies() { app.waitForReplies(); }

    // A point of a track at `seconds`.
    static loc::TrackPoint at(double lat, double lon, double seconds)
    {
        loc::TrackPoint p;
        p.coordinate = { lat, lon };
        p.elevation = 1500;
        p.hasElevation = true;
        // Times start at 1000, so only differences between points matter; the height is the same
        // for all, so a track has no climb.
        p.time = 1000 + seconds;
        return p;
    }

    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    testing_support::FakeServer server;
    std::shared_ptr<ui::NavigationController> navigation;
};
