// Screens driven through the recording fake of the servers instead of the demo server: the fake
// sees every request a screen makes, with its parameters, and the screen shows what the fake
// answers, handled as the server's reply would be.
#include "AppHarness.h"
#include "RecordingApi.h"
#include "ScreenViews.h"
#include "StandIns.h"

#include "firna/account/mine/FNEmergencyContactVC.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/HttpApi.h"
#include "firna/net/NetRequestManager.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::RecordingApi;

namespace {

// Puts the recording fake in place of the app's API before the test body runs. The tests then read
// from `api` what a screen asked, and answer through it; the screen changes once `settle` has run.
class ThroughTheFake : public testing_support::ScreenTest {
protected:
    void SetUp() override { api = RecordingApi::install(); }

    // Finds the label anew at each call, so a read after `settle` sees the screen as it is then.
    const ui::Label& contactPhone() { return viewNamed<ui::Label>(driver, "ContactPhone"); }

    std::shared_ptr<RecordingApi> api;
};

TEST_F(ThroughTheFake, TheEmergencyContactShowsWhatItIsAnsweredAndSendsTheNumberTyped)
{
    app.showInNavigation<FNEmergencyContactVC>();
    app.settle();
    // Guards the `at(0)` below, which throws when no request was recorded.
    ASSERT_EQ(api->waiting("user/emergencyPhone"), 1u);
    const ApiRequest asked = api->requests("user/emergencyPhone").at(0);
    EXPECT_EQ(asked.type, NetRequestTypePOST);
    // No parameters means an empty object here, not null.
    EXPECT_EQ(*asked.params, core::Json::object());
    EXPECT_TRUE(asked.showsActivity);
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 1) << "the indicator shows while the request waits";
    EXPECT_EQ(contactPhone().text(), "");

    // `answerData` is given the data alone, while `answer` further down is given the whole
    // envelope with its `status` and `msg`.
    ASSERT_TRUE(api->answerData("user/emergencyPhone", "13700001234"));
    app.settle();
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 0);
    EXPECT_EQ(contactPhone().text(), "13700001234");

    // The number typed in the sheet is what goes; a refusal keeps the number shown.
    ASSERT_TRUE(driver.tap("紧急联系人电话"));
    app.advance(0.5);
    app.settle();
    ASSERT_TRUE(driver.type("#textField", "13700005678"));
    ASSERT_TRUE(driver.tap("确定"));
    app.settle();
    ASSERT_EQ(api->waiting("user/setEmergencyPhone"), 1u);
    EXPECT_EQ(*api->requests("user/setEmergencyPhone").at(0).params, (core::Json { { "phone", "13700005678" } }));
    // The transfer itself succeeds and the refusal sits in the envelope: `msg` becomes the toast,
    // and the label keeps the number ending in 1234, not the typed one ending in 5678.
    ASSERT_TRUE(api->answer("user/setEmergencyPhone", R"({"status":500,"msg":"系统维护中"})"));
    app.settle();
    EXPECT_TRUE(driver.showsToast("系统维护中"));
    EXPECT_EQ(contactPhone().text(), "13700001234");
    EXPECT_FALSE(api->answer("user/setEmergencyPhone", "{}")) << "each request is answered once";
}

TEST_F(ThroughTheFake, AFailedTransferReachesTheScreenAsTheLayersFailureText)
{
    app.showInNavigation<FNEmergencyContactVC>();
    app.settle();
    // Here no reply arrives, unlike the refusal with status 500 above, so the text shown comes
    // from the request layer and not from a `msg`.
    ASSERT_TRUE(api->failTransfer("user/emergencyPhone"));
    app.settle();
    EXPECT_TRUE(driver.showsToast(NetRequestManager::kTimeoutText));
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 0);
}

TEST_F(ThroughTheFake, ARefusedSignInEndsItOutsideGuestMode)
{
    // One row per guest flag: "0" opens the sign-in entry once, drops the token and sets
    // LoginStatus to "0"; "1" opens nothing and keeps both values.
    struct Case {
        const char* guest;
        int signInEntries;
        bool tokenKept;
    } cases[] = { { "0", 1, false }, { "1", 0, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guest);
        // The session is stored again in each round, because the first round ends with the token
        // gone.
        LPUserDefaults::saveValue("token-1", "LoginToken");
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue(c.guest, "lookaroundstatus");
        int entries = 0;
        NetAppHooks hooks;
        hooks.showOneClickLogin = [&] { ++entries; };
        NetRequestManager::installAppHooks(hooks);

        app.showInNavigation<FNEmergencyContactVC>();
        app.settle();
        ASSERT_TRUE(api->answer("user/emergencyPhone", R"({"status":403,"msg":"登录信息失效，请重新登录"})"));
        app.settle();
        EXPECT_EQ(entries, c.signInEntries);
        EXPECT_EQ(LPUserDefaults::valueWithKey("LoginToken").is_string(), c.tokenKept);
        EXPECT_EQ(core::textOf(LPUserDefaults::valueWithKey("LoginStatus")), c.tokenKept ? "1" : "0");
        // The hook holds a reference to `entries`, which dies with this round, so it is taken out
        // before the round ends.
        NetRequestManager::installAppHooks({});
    }
}

TEST_F(ThroughTheFake, AFormsPicturesGoAsOneUploadAndComeBackInListOrder)
{
    auto picture = ui::Image::withColor(ui::Color::rgb255(90, 120, 200), { 4, 4 });
    photopicker::PhotoModel local, onNetwork;
    local.thumbPhoto = picture;
    onNetwork.type = photopicker::PhotoModel::Type::NetworkPhoto;
    onNetwork.networkPhotoUrl = "https://pictures/kept.png";
    std::vector<std::string> joined;
    // Every finished upload appends one string, so the size of `joined` counts how often the
    // result was handed on.
    auto upload = [&] { photopicker::uploadChosenPhotos({ local, onNetwork, local }, [&](const std::string& all) { joined.push_back(all); }); };

    upload();
    ASSERT_EQ(api->calls().size(), 1u);
    EXPECT_EQ(api->calls()[0].kind, "uploadPictures");
    EXPECT_EQ(api->calls()[0].pictures, 2u) << "the picture already on the network is not sent again";
    // Two addresses come back for three list places: a.png fills the first, kept.png stays in the
    // second, and b.png fills the third.
    ASSERT_TRUE(api->answerUpload(true, "https://pictures/a.png,https://pictures/b.png"));
    EXPECT_EQ(joined, std::vector<std::string> { "https://pictures/a.png,https://pictures/kept.png,https://pictures/b.png" });

    upload();
    ASSERT_TRUE(api->answerUpload(false, Api::kUploadFailedText));
    EXPECT_EQ(joined.size(), 1u) << "a failed upload hands nothing on";
}

// Stands outside the fixture and installs the fake itself. The cast gives null for an object that
// is not an `HttpApi`, so a non-null result shows that the real one is back.
TEST(RecordingApiInstall, TheStandInsResetPutsTheAppsApiBack)
{
    RecordingApi::install();
    testing_support::resetStandIns();
    EXPECT_NE(dynamic_cast<HttpApi*>(apiClients().api.get()), nullptr);
}

}
