// Personal data: the whole record saved with one field changed, the notification, the fields the
// user cannot edit, the avatar through the picker and the object store, and the codes' texts.
#include "MineFixture.h"

#include "firna/account/mine/FNBgImageModificationVC.h"
#include "firna/account/mine/FNPersonalDataVC.h"
#include "firna/social/friends/FNPersonalHomeVC.h"
#include "platform/sdk/picker/ImageCropping.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/VisibleViewController.h"

using namespace mine_test;

namespace {

class PersonalData : public MineTest {
protected:
    // The observer is added before the screen is pushed, so none of the screen's notifications can
    // be missed. Answers for the profile must be set before this call, whereas those for saving
    // can follow it.
    std::shared_ptr<FNPersonalDataVC> open()
    {
        launch();
        // `screen` is still null until push() returns, hence the check before the label is read.
        changed = core::NotificationCenter::defaultCenter().addObserver("personInfoChangedSuccess", [this](const core::Notification&) {
            // The observers run before the queued redraw.
            labelWhenNotified = screen ? named<ui::Label>(*screen, "userSex").text() : "";
            ++notifications;
        });
        screen = push<FNPersonalDataVC>();
        return screen;
    }

    // The last record sent to "user/setUserInfo".
    core::Json lastSaved()
    {
        auto sent = bodies("/app/user/setUserInfo");
        return sent.empty() ? core::Json() : sent.back();
    }

    // A new copy on each call, so a test can turn it into its expected record without touching
    // another's.
    core::Json loaded() { return core::Json::parse(kProfile); }

    std::shared_ptr<FNPersonalDataVC> screen;
    core::ObserverToken changed;
    // Counts posts of the notification, whichever screen sends them.
    int notifications = 0;
    // The gender label's text at the latest notification, overwritten by each new one.
    std::string labelWhenNotified;
};

TEST_F(PersonalData, ShowsTheLoadedRecordAndStoresItsPhone)
{
    // A stale number, so the check at the end of this block proves that loading the record
    // replaced it.
    LPUserDefaults::saveValue("13000000000", "userPhone");
    // The record holds awkward values on purpose: gender "0" has no text, and a null signature
    // must become an empty button title.
    server.reply("POST", "/app/user/userInfo",
        reply(200, "成功", R"({"userUid":"10001","name":"雪山飞狐","gender":"0","skill":"3","signature":null,"phone":"13900001111","avatar":"http://127.0.0.1:1/a.png"})"));
    open();
    EXPECT_EQ(screen->title(), "个人资料");
    EXPECT_EQ(named<ui::Label>(*screen, "userName").text(), "雪山飞狐");
    EXPECT_EQ(named<ui::Label>(*screen, "userSex").text(), "");
    EXPECT_EQ(named<ui::Label>(*screen, "userSkill").text(), "单板/双板");
    EXPECT_EQ(named<ui::Button>(*screen, "signButton").currentTitle(), "");
    EXPECT_EQ(named<ui::ImageView>(*screen, "userIcon").imageURL(), "http://127.0.0.1:1/a.png");
    EXPECT_EQ(named<ui::ImageView>(*screen, "userIcon").layer().cornerRadius, 42);
    EXPECT_EQ(stored("userPhone"), "13900001111");

    struct Code {
        const char* code;
        const char* gender;
        const char* skill;
    };
    // Code "3" means both boards for the skill but nothing for the gender. Empty and unknown codes
    // give an empty text in both.
    const Code codes[] = { { "1", "男", "单板" }, { "2", "女", "双板" }, { "3", "", "单板/双板" }, { "", "", "" }, { "x", "", "" } };
    for (const auto& c : codes) {
        EXPECT_EQ(FNPersonalDataVC::genderText(c.code), c.gender) << c.code;
        EXPECT_EQ(FNPersonalDataVC::skillText(c.code), c.skill) << c.code;
    }
}

TEST_F(PersonalData, AGenderChoiceSendsTheWholeRecordAndNotifiesOnce)
{
    open();
    server.reply("POST", "/app/user/setUserInfo", reply(200, "修改成功"));
    ASSERT_TRUE(driver.tap("性别"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("女"));
    waitForReplies();

    // The gender travels under two keys, "gender" and "sex", and both must change together. All
    // other fields are expected exactly as loaded.
    core::Json expected = loaded();
    expected["gender"] = "2";
    expected["sex"] = "2";
    // Comparing the whole list also proves that a single request was sent.
    EXPECT_EQ(bodies("/app/user/setUserInfo"), std::vector<core::Json> { expected });
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(labelWhenNotified, "男") << "observers hear of it before the redraw";
    EXPECT_EQ(named<ui::Label>(*screen, "userSex").text(), "女");

    // Cancelling the sheet changes nothing.
    ASSERT_TRUE(driver.tap("单双板"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("取消"));
    waitForReplies();
    EXPECT_EQ(server.requests("/app/user/setUserInfo").size(), 1u);
}

TEST_F(PersonalData, AnEmptyNicknameIsRefusedOnTheSheet)
{
    open();
    server.reply("POST", "/app/user/setUserInfo", reply(200, "修改成功"));
    ASSERT_TRUE(driver.tap("昵称"));
    app.advance(0.5);
    app.settle();
    // Three spaces are refused like no text at all, so the check looks past blanks.
    for (const char* name : { "", "   " }) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        auto* field = driver.findAs<ui::TextField>("#textField");
        ASSERT_TRUE(field);
        // Replaces the name the sheet may have been filled with. Typing could only add to it and
        // could not leave the field empty.
        field->setText(name);
        ASSERT_TRUE(driver.tap("确定"));
        waitForReplies();
        EXPECT_TRUE(driver.showsToast("请输入您的昵称"));
        EXPECT_TRUE(driver.find("修改姓名")) << "the sheet stays open";
        EXPECT_TRUE(server.requests("/app/user/setUserInfo").empty()) << "nothing is sent";
        EXPECT_EQ(named<ui::Label>(*screen, "userName").text(), "雪山飞狐");
        // The working copy must be clean too: an edit left in it would go out with the next save,
        // as the refused save below shows.
        EXPECT_EQ(screen->testView().model->name, "雪山飞狐");
        letToastsPass();
    }
}

TEST_F(PersonalData, TheFieldsTheUserCannotEditGoBackAsLoaded)
{
    open();
    server.reply("POST", "/app/user/setUserInfo", reply(200, "修改成功"));
    // Whatever happens to the working copy, the record's identity stays the server's.
    screen->testView().model->userUid = "10002";
    screen->testView().model->phone = "13800000000";
    screen->testView().model->levelSort = "20";
    screen->testView().model->levelName = "大师";
    // Any edit will do here. It makes the screen send its record while the working copy holds four
    // altered fields.
    ASSERT_TRUE(driver.tap("单双板"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("双板"));
    waitForReplies();
    // Built from the loaded record, so "levelSort" must go out with its loaded value, not the "20"
    // set above. Only "skill" may differ.
    core::Json expected = loaded();
    expected["skill"] = "2";
    EXPECT_EQ(lastSaved(), expected);
}

TEST_F(PersonalData, ARefusedSaveShowsTheFixedTextAndKeepsTheEditForTheNextSave)
{
    open();
    // Once only: each of the three saves in this test needs a different answer.
    server.replyOnce("POST", "/app/user/setUserInfo", devserver::Reply::json(reply(500, "昵称含敏感词")));
    ASSERT_TRUE(driver.tap("昵称"));
    app.advance(0.5);
    app.settle();
    ASSERT_TRUE(driver.type("#textField", "小雪"));
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();
    // For a refusal with a normal reply the server's own text is dropped in favour of a fixed one.
    EXPECT_TRUE(driver.showsToast("上传失败"));
    EXPECT_FALSE(driver.showsToast("昵称含敏感词"));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(named<ui::Label>(*screen, "userName").text(), "雪山飞狐") << "the old value shows until a save succeeds";
    letToastsPass();

    // A failed request shows the error body's message.
    server.replyOnce("POST", "/app/user/setUserInfo",
        devserver::Reply::json(R"({"timestamp":"t","status":500,"error":"x","message":"服务器开小差了","path":"/app/user/setUserInfo"})", 500));
    ASSERT_TRUE(driver.tap("性别"));
    app.settle();
    // The record's gender is already "男", and choosing it again still sends a save.
    ASSERT_TRUE(driver.triggerAlertAction("男"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("服务器开小差了"));
    letToastsPass();

    server.reply("POST", "/app/user/setUserInfo", reply(200, "修改成功"));
    ASSERT_TRUE(driver.tap("单双板"));
    app.settle();
    // The third save changes only the skill, yet it has to carry the name typed two failed saves
    // ago.
    ASSERT_TRUE(driver.triggerAlertAction("单板"));
    waitForReplies();
    EXPECT_EQ(lastSaved()["name"], "小雪") << "the earlier edit travels with the next save";
    EXPECT_EQ(named<ui::Label>(*screen, "userName").text(), "小雪");
    // The two failures posted nothing, so this one belongs to the save that succeeded.
    EXPECT_EQ(notifications, 1);
}

TEST_F(PersonalData, NothingIsSavedBeforeARecordHasLoaded)
{
    server.reply("POST", "/app/user/userInfo", reply(500, "系统维护中"));
    open();
    EXPECT_TRUE(driver.showsToast("系统维护中"));
    letToastsPass();
    // Taken once the screen is open, because the mine tab and this screen ask the same path and
    // both are already counted.
    auto loads = server.requests("/app/user/userInfo").size();
    // Without a record the tap turns into a new load. As that is refused too, the state is the
    // same for the entries below.
    ASSERT_TRUE(driver.tap("性别"));
    waitForReplies();
    EXPECT_FALSE(dynamic_cast<ui::AlertController*>(mineStack().presentedViewController())) << "no sheet without a record";
    EXPECT_EQ(server.requests("/app/user/userInfo").size(), loads + 1) << "the record is asked for again";
    // No other edit road saves either.
    for (const char* entry : { "昵称", "单双板", "#signButton", "#userIcon" }) {
        SCOPED_TRACE(entry);
        letToastsPass();
        ASSERT_TRUE(driver.tap(entry));
        // The nickname sheet comes up with a delay, so checking at once could miss one that was
        // still on its way.
        app.advance(0.5);
        waitForReplies();
        // Two checks for two kinds of sheet: the text popups are found by their field, the choice
        // sheets and the picker as a presented controller.
        EXPECT_FALSE(driver.find("#textField")) << "no sheet without a record";
        EXPECT_FALSE(mineStack().presentedViewController());
    }
    EXPECT_TRUE(server.requests("/app/user/setUserInfo").empty());
    EXPECT_FALSE(screen->testView().hasLoadedRecord);
}

TEST_F(PersonalData, ACroppedLibraryPictureBecomesTheAvatar)
{
    open();
    server.reply("POST", "/app/user/setUserInfo", reply(200, "修改成功"));
    ASSERT_TRUE(driver.tap("#userIcon"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("从相册中选择"));
    app.settle();
    ASSERT_TRUE(driver.tap("照片 1"));
    ASSERT_TRUE(driver.tap("选取"));
    app.settle();
    // The save follows the upload, because it needs the picture's address. The test therefore
    // pumps until the save has arrived and then waits for its reply.
    ASSERT_TRUE(app.pumpUntil([&] { return !server.requests("/app/user/setUserInfo").empty(); }));
    waitForReplies();

    auto objects = server.objectPaths();
    ASSERT_EQ(objects.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this tests the prefix of the
    // path. The rest of the path is left open.
    EXPECT_EQ(objects[0].rfind("/korvindk/image/", 0), 0u) << objects[0];
    auto stored = server.object(objects[0]);
    ASSERT_TRUE(stored);
    auto uploaded = ui::Image::fromData(*stored);
    ASSERT_TRUE(uploaded);
    // The crop takes the shorter side, 600, for both width and height.
    EXPECT_EQ(uploaded->size(), (ui::Size { 600, 600 })) << "the square crop of the 800 × 600 picture";
    core::Json expected = loaded();
    // The stored path begins with a slash, so joining it to the base address needs no separator.
    expected["avatar"] = server.baseUrl() + objects[0];
    EXPECT_EQ(lastSaved(), expected);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(mineStack().presentedViewController(), nullptr) << "the picker is gone";
}

TEST_F(PersonalData, AFailedUploadShowsItsTextAndChangesNothing)
{
    open();
    // The star is needed because the object's name is not known before the upload.
    server.reply("PUT", "/korvindk/image/*", devserver::Reply::json("<Error/>", 500));
    // The camera's picture has to be waiting before the shutter is tapped.
    picker::CaptureDevice::shared().setNextPhoto(picker::gradientImage(64, 48, ui::Color::black(), ui::Color::whiteColor()));
    ASSERT_TRUE(driver.tap("#userIcon"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("拍照"));
    app.settle();
    // The same text twice: above it was the choice in the sheet, here it is the camera's own
    // button.
    ASSERT_TRUE(driver.tap("拍照"));
    ASSERT_TRUE(driver.tap("使用照片"));
    app.settle();
    // Checks that there are requests before calling back(), which must not be used on an empty
    // list.
    ASSERT_TRUE(app.pumpUntil([&] { return !server.requests().empty() && server.requests().back().method == "PUT"; }));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("上传失败"));
    // The avatar keeps its loaded empty value, so a later save cannot carry the address of a
    // picture that was not stored.
    EXPECT_EQ(screen->testView().model->avatar, "");
    EXPECT_TRUE(server.requests("/app/user/setUserInfo").empty());
    EXPECT_EQ(notifications, 0);
}

TEST_F(PersonalData, CancellingThePickerSendsNothing)
{
    open();
    ASSERT_TRUE(driver.tap("#userIcon"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("从相册中选择"));
    app.settle();
    // This closes the picker, not the choice sheet, which went when the album was chosen.
    ASSERT_TRUE(driver.tap("取消"));
    app.advance(0.5);
    waitForReplies();
    EXPECT_EQ(mineStack().presentedViewController(), nullptr);
    EXPECT_TRUE(server.objectPaths().empty());
    EXPECT_TRUE(server.requests("/app/user/setUserInfo").empty());
}

TEST_F(PersonalData, ARefusedCameraLeadsToTheSettingsAlert)
{
    // Denied and restricted access must lead to the same alert.
    for (auto status : { picker::AuthorizationStatus::Denied, picker::AuthorizationStatus::Restricted }) {
        testing_support::resetStandIns();
        // Set after the reset, so that the reset cannot undo it.
        picker::CaptureDevice::shared().setAuthorizationStatus(status);
        // The app is launched in the first round only. The second finds `delegate` set and goes on
        // with the same screen.
        if (!delegate)
            open();
        ASSERT_TRUE(driver.tap("#userIcon"));
        app.settle();
        ASSERT_TRUE(driver.triggerAlertAction("拍照"));
        app.settle();
        auto* alert = dynamic_cast<ui::AlertController*>(ui::visibleViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "请进入设置-隐私-相机-中打开相机权限");
        EXPECT_EQ(alert->message(), "");
        ASSERT_TRUE(driver.triggerAlertAction("确认"));
        app.advance(0.5);
        app.settle();
        // The last opened address is compared, so each round checks the one its own "确认" opened.
        EXPECT_EQ(ui::Application::shared().openedURLs().back(), ui::Application::OpenSettingsURLString);
    }
    EXPECT_TRUE(server.objectPaths().empty());
}

TEST_F(PersonalData, EveryObserverHearsOfASaveOnce)
{
    // The two observers load from different paths: the home page from getUserInfo, the mine tab
    // from userInfo. Their reloads can therefore be counted apart.
    server.reply("POST", "/app/user/getUserInfo", reply(200, "成功", R"({"name":"雪山飞狐"})"));
    launch();
    auto home = push<FNPersonalHomeVC>();
    EXPECT_EQ(home->testView().model.name, "雪山飞狐");
    // Pushed above the home page, which stays alive beneath it and goes on observing. open() is
    // not used because it would launch the app again.
    screen = push<FNPersonalDataVC>();
    auto homeLoads = server.requests("/app/user/getUserInfo").size();
    auto profileLoads = server.requests("/app/user/userInfo").size();
    server.reply("POST", "/app/user/setUserInfo", reply(200, "修改成功"));
    // Changes the name after the first load, so "小雪" in the home page's model proves that the new
    // answer was used, not just requested.
    server.reply("POST", "/app/user/getUserInfo", reply(200, "成功", R"({"name":"小雪"})"));
    ASSERT_TRUE(driver.tap("单双板"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("双板"));
    waitForReplies();
    auto sent = bodies("/app/user/getUserInfo");
    ASSERT_EQ(sent.size(), homeLoads + 1) << "the own home page reloads once";
    EXPECT_EQ(sent.back(), (core::Json { { "page", 1 }, { "size", 20 }, { "data", core::Json::object() } }));
    EXPECT_EQ(home->testView().model.name, "小雪");
    // The data screen loads from this path too. One extra request thus also means that it does not
    // reload itself after its own save.
    EXPECT_EQ(server.requests("/app/user/userInfo").size(), profileLoads + 1) << "the mine tab reloads once";
}

TEST_F(PersonalData, BackgroundPictureScreenHoldsOnePictureAndSavesNothing)
{
    launch();
    auto background = std::make_shared<FNBgImageModificationVC>();
    push(background);
    EXPECT_EQ(background->title(), "背景图修改");
    EXPECT_TRUE(background->layer_Bg->hidden);
    auto& photoView = named<photopicker::PhotoView>(*background, "photoView");
    // Compared below with the view's own manager: both must be the same object, or the limit of
    // one picture would not hold for the view.
    const photopicker::PhotoManager* manager = background->testView().manager;
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->type(), photopicker::SelectType::Photo);
    EXPECT_EQ(manager->photoMaxNum, 1u);
    EXPECT_EQ(manager, photoView.manager().get());
    EXPECT_EQ(photoView.frame(), ui::Rect(18, 122, 339, 90));
    EXPECT_EQ(photoView.spacing, 12);
    // The add tile stays inside the 90-point view (three to a row would make it 105 high).
    auto* add = driver.find("#photoAddButton");
    ASSERT_TRUE(add);
    photoView.layoutIfNeeded();
    EXPECT_LE(add->frame().maxY(), photoView.bounds().height());
    EXPECT_EQ(add->frame().width(), add->frame().height());
    auto* caption = driver.findAs<ui::Label>("个人主页背景图");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->frame().origin, (ui::Point { 18, 89 }));
    EXPECT_EQ(caption->font(), ui::Font::boldSystem(15));
    auto& save = named<ui::Button>(*background, "saveButton");
    // The top edge is 667 - 44 - 55 = 568, which leaves 44 points under the button.
    EXPECT_EQ(save.frame(), ui::Rect(37, 667 - 44 - 55, 301, 55));
    EXPECT_EQ(save.currentTitle(), "保存");
    EXPECT_EQ(save.titleLabel().font(), ui::Font::named("Arial-BoldMT", 17));

    struct Screen {
        double width, height, bar, font;
    };
    // The font goes by width: 13 at 320, 15 at 375, 17 at 414. The bar cannot, since the two
    // screens 414 wide have bars of 64 and 88.
    for (const auto& s : { Screen { 320, 568, 64, 13 }, Screen { 375, 812, 88, 15 }, Screen { 414, 736, 64, 17 }, Screen { 414, 896, 88, 17 } }) {
        EXPECT_EQ(FNBgImageModificationVC::navigationBarHeight(s.width, s.height), s.bar);
        EXPECT_EQ(FNBgImageModificationVC::captionFontSize(s.width), s.font);
    }

    // The count covers all paths, so a request of any kind after the tap would fail the test.
    auto requestsBefore = server.requestCount();
    ASSERT_TRUE(driver.tap("保存"));
    waitForReplies();
    EXPECT_EQ(server.requestCount(), requestsBefore) << "the server has no request for it";
}

}
