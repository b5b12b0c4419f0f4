// The role hub, the role application and its result, the coach and talent centre and the
// persona data screen, against a loopback app server with an object store.
#include "../CoachViews.h"
#include "ListsFixture.h"

#include "Replies.h"
#include "firna/assist/FNAidCenterVC.h"
#include "firna/assist/FNMyWalletVC.h"
#include "firna/circle/FNCircleVC.h"
#include "firna/coach/courses/FNMyServiceVC.h"
#include "firna/coach/role/FNCertificationResultVC.h"
#include "firna/coach/role/FNCoachCenterVC.h"
#include "firna/coach/role/FNCoachPersonalDataVC.h"
#include "firna/coach/role/FNDisplayVideoVC.h"
#include "firna/coach/role/FNIdentityAuthenticVC.h"
#include "firna/coach/role/FNMyCertificateVC.h"
#include "firna/coach/role/FNTeachingAssistantVC.h"
#include "firna/coach/talent/FNTheContentPostVC.h"
#include "firna/common/widgets/PhotoPickerController.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/ImageCropping.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/VisibleViewController.h"

#include <tuple>

using testing_support::jsonReply;

namespace {

using core::Json;

// A rejected application (status 2) for the coach role (roleType 1) with two stored pictures,
// comma-joined in "data". It serves the resubmission tests and, with its pictures replaced, the
// result page.
const Json kApplication { { "id", 5 }, { "roleType", 1 }, { "name", "雪山飞狐" }, { "phone", "13900001111" }, { "text", "十年教学经验" },
    { "data", "https://img.example.test/a.png,https://img.example.test/b.png" }, { "status", 2 } };

// Tests start signed in; those about the signed-out state call signIn(false) themselves, at the
// moment that matters to them.
class Roles : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        signIn(true);
    }
    // Signing out changes only LoginStatus and leaves the token stored. The signed-out tests thus
    // also show that the screens go by the status and not by the presence of a token.
    static void signIn(bool in)
    {
        LPUserDefaults::saveValue(in ? "1" : "0", "LoginStatus");
        if (in)
            LPUserDefaults::saveValue("token-1", "LoginToken");
    }
    // Opens a new hub and waits for its answer, since the coach button's route depends on it. The
    // reply for the application has to be set before this call.
    FNTeachingAssistantVC& openHub()
    {
        hub = open<FNTeachingAssistantVC>();
        waitForReplies();
        return *hub;
    }
    void settle()
    {
        waitForReplies();
        app.advance(1.2);
        app.settle();
    }
    std::shared_ptr<FNTeachingAssistantVC> hub;
};

// --- The hub

TEST_F(Roles, TheHubRoutesByTheApplicationTheServerReports)
{
    // Each case pairs the application the server reports with a check of the screen that the coach
    // button must open. Where it matters the check also looks at what was handed over: no record
    // for a first application, the status for the result page, the role type for the centre.
    struct Case {
        const char* name;
        Json data;
        std::function<bool(ui::ViewController*)> opened;
    } cases[] = {
        { "none", nullptr, [](ui::ViewController* v) { auto* f = dynamic_cast<FNIdentityAuthenticVC*>(v); return f && !f->testView().model && f->hidesBottomBarWhenPushed; } },
        { "under review", Json { { "status", 1 }, { "roleType", 1 } },
            [](ui::ViewController* v) { auto* r = dynamic_cast<FNCertificationResultVC*>(v); return r && r->testView().model.status == 1 && r->hidesBottomBarWhenPushed; } },
        { "rejected", Json { { "status", 2 }, { "roleType", 2 } }, [](ui::ViewController* v) { return dynamic_cast<FNCertificationResultVC*>(v) != nullptr; } },
        { "approved coach", Json { { "status", 3 }, { "roleType", 1 } },
            [](ui::ViewController* v) { auto* c = dynamic_cast<FNCoachCenterVC*>(v); return c && c->type == 1; } },
        { "approved talent", Json { { "status", 3 }, { "roleType", 2 } },
            [](ui::ViewController* v) { auto* c = dynamic_cast<FNCoachCenterVC*>(v); return c && c->type == 2; } },
        { "unknown status", Json { { "status", 9 }, { "roleType", 1 } }, [](ui::ViewController* v) { return dynamic_cast<FNIdentityAuthenticVC*>(v) != nullptr; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply("POST", "/app/userPersona/findOneApplication", jsonReply(200, "成功", c.data));
        // This answer is for the approved cases, where the centre that opens loads its persona.
        server.reply("POST", "/app/userPersonaInfo/getUserPersonaInfo", jsonReply(200, "成功", Json::object()));
        openHub();
        EXPECT_EQ(bodies("/app/userPersona/findOneApplication").back(), Json::object());
        ASSERT_TRUE(driver.tap("#coachButton"));
        app.settle();
        EXPECT_TRUE(c.opened(top()));
        // The opened screen may still have requests under way; they finish here, before the next
        // case changes the replies and opens another hub.
        waitForReplies();
    }

    // A refused or failed request keeps the last route.
    server.reply("POST", "/app/userPersona/findOneApplication", jsonReply(500, "忙"));
    // Going back to the same hub makes it ask again, and this time it gets the 500. The last good
    // answer was status 9, which leads to the application form, so that is the route that must
    // remain.
    navigation->popToRootViewController(false);
    app.settle();
    waitForReplies();
    ASSERT_TRUE(driver.tap("#coachButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNIdentityAuthenticVC*>(top())) << "still the route of the last answer";

    navigation->popToRootViewController(false);
    app.settle();
    waitForReplies();
    // The enthusiast card does not depend on the application: it opens its screen even though the
    // last request was refused.
    ASSERT_TRUE(driver.tap("#enthusiastButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNAidCenterVC*>(top()));
}

TEST_F(Roles, TheHubsCardsSetTheirTitleInBoldAndWhatTheyAreForUnderIt)
{
    server.reply("POST", "/app/userPersona/findOneApplication", jsonReply(200, "成功", nullptr));
    auto& screen = openHub();
    const std::pair<ui::Button*, std::string> cards[] = { { &partNamed<ui::Button>(screen, "enthusiastButton"), "滑雪助手" }, { &partNamed<ui::Button>(screen, "coachButton"), "教练/达人入驻" } };
    for (const auto& [card, title] : cards) {
        SCOPED_TRACE(title);
        card->layoutIfNeeded();
        EXPECT_EQ(card->currentTitle(), title);
        EXPECT_EQ(card->titleLabel().font().weight, ui::FontWeight::Bold);
        ui::Label* detail = nullptr;
        // The caption under the title has no identifier to look it up by. It is found as a label
        // among the card's direct children that is not the button's own title label.
        for (const auto& child : card->subviews())
            if (auto* label = dynamic_cast<ui::Label*>(child.get()); label && label != &card->titleLabel())
                detail = label;
        ASSERT_TRUE(detail);
        EXPECT_FALSE(detail->text().empty());
        EXPECT_EQ(detail->font().weight, ui::FontWeight::Regular);
        // Both frames are in the card's coordinates: the caption has to start at or below the end
        // of the title and to end within the card.
        EXPECT_GE(detail->frame().minY(), card->titleLabel().frame().maxY());
        EXPECT_LE(detail->frame().maxY(), card->bounds().height());
    }
}

TEST_F(Roles, ASignedOutUserOnlySeesTheSignInPrompt)
{
    // The status has to change before the hub opens, because the prompt is expected on opening,
    // before anything is tapped.
    signIn(false);
    openHub();
    EXPECT_TRUE(driver.findVisible("去登录"));
    EXPECT_TRUE(server.requests("/app/userPersona/findOneApplication").empty());
    // A prompt is up at the start of each round: the first comes from opening the hub, the second
    // from the tap in the round before. It has to be closed, and given time to go, before the card
    // under it can be tapped.
    for (const char* entry : { "#coachButton", "#enthusiastButton" }) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(driver.tap("再想想"));
        app.advance(0.5);
        app.settle();
        ASSERT_TRUE(driver.tap(entry));
        app.settle();
        EXPECT_TRUE(driver.findVisible("去登录"));
        EXPECT_EQ(top(), hub.get());
    }
    // Stronger than the check above: after both taps no request of any kind has reached the
    // server.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Roles, TheCircleTabsTeachingAssistantButtonOpensTheHubWhenSignedIn)
{
    server.reply("POST", "/app/user/userInfo", jsonReply(500, "未登录"));
    server.reply("POST", "/app/userPersona/findOneApplication", jsonReply(200, "成功"));
    open<FNCircleVC>();
    waitForReplies();
    app.advance(1.5);
    // The screen was opened while signed in and the status changes only now, so the button has to
    // read it at the tap and not when the screen loads.
    signIn(false);
    ASSERT_TRUE(driver.tap("#teachingAssistantButton"));
    app.settle();
    EXPECT_TRUE(driver.findVisible("去登录"));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    ASSERT_TRUE(driver.tap("再想想"));
    app.advance(0.5);
    app.settle();
    signIn(true);
    ASSERT_TRUE(driver.tap("#teachingAssistantButton"));
    app.settle();
    auto* pushed = dynamic_cast<FNTeachingAssistantVC*>(top());
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed);
}

// --- The application form

class ApplicationForm : public Roles {
protected:
    // Opens the form above a plain root screen, which puts it at index 1 of the navigation stack.
    // Without a record it is a first application, with one a resubmission. The member keeps the
    // screen alive for the returned reference until the next call replaces it.
    FNIdentityAuthenticVC& openForm(std::optional<FNUserCertificateModel> record = std::nullopt)
    {
        open<ui::ViewController>();
        form = std::make_shared<FNIdentityAuthenticVC>(std::move(record));
        navigation->pushViewController(form, false);
        app.settle();
        return *form;
    }
    // Fills in what the form's checks demand, through taps and typing as a user would. A failed
    // ASSERT here ends only this helper, not the test that called it.
    void fill()
    {
        ASSERT_TRUE(driver.tap("教练"));
        ASSERT_TRUE(driver.type("#nameField", "雪山飞狐"));
        ASSERT_TRUE(driver.type("#phoneField", "13900001111"));
        ASSERT_TRUE(driver.type("#describeTextView", "十年教学经验"));
    }
    // The colour lets a test add pictures that differ from each other.
    static photopicker::PhotoModel photo(const ui::Color& colour)
    {
        photopicker::PhotoModel model;
        model.thumbPhoto = ui::Image::withColor(colour, { 40, 40 });
        return model;
    }
    std::shared_ptr<FNIdentityAuthenticVC> form;
};

TEST_F(ApplicationForm, TheChecksRunInOrderAndAFirstApplicationWithoutPicturesGoesAtOnce)
{
    auto& screen = openForm();
    EXPECT_EQ(screen.title(), "身份认证");
    EXPECT_EQ(partNamed<ui::Label>(screen, "pictureLabel").text(), "提交您的认证资料图片(可选填) 0/9");
    EXPECT_EQ(partNamed<photopicker::PhotoView>(screen, "photoView").manager()->type(), photopicker::SelectType::Photo) << "pictures only";
    // Each step first supplies what the previous toast asked for and then expects the next check
    // to stop the save. The phone is only checked for being filled in: "x" gets past it and is
    // later sent as it is.
    struct Step {
        std::function<void()> before;
        const char* toast;
    } steps[] = {
        { [] {}, "选择您想要认证的角色" },
        { [&] { ASSERT_TRUE(driver.tap("滑雪达人")); }, "填写您的姓名" },
        { [&] { ASSERT_TRUE(driver.type("#nameField", "雪山飞狐")); }, "填写您的手机号您的姓名" },
        { [&] { ASSERT_TRUE(driver.type("#phoneField", "x")); }, "填写您的申请内容描述" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.toast);
        step.before();
        ASSERT_TRUE(driver.tap("#saveButton"));
        EXPECT_TRUE(driver.showsToast(step.toast));
        // The toast needs time to go, so that the next round does not find the old one.
        app.advance(1.5);
    }
    // Four refused saves have sent nothing at all, not even an upload.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(screen.testView().roleType, 2);
    EXPECT_TRUE(partNamed<ui::Button>(screen, "talentRoleButton").isSelected());
    EXPECT_FALSE(partNamed<ui::Button>(screen, "coachRoleButton").isSelected());

    server.reply("POST", "/app/userPersona/addApplication", jsonReply(200, "提交成功"));
    ASSERT_TRUE(driver.type("#describeTextView", "单板刻滑"));
    ASSERT_TRUE(driver.tap("#saveButton"));
    // Read straight after the tap, while the request is still under way; once the replies are in,
    // a count of 0 would prove nothing.
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 0) << "no indicator for a first application";
    waitForReplies();
    EXPECT_TRUE(server.objectPaths().empty()) << "nothing to upload";
    auto sent = bodies("/app/userPersona/addApplication");
    ASSERT_EQ(sent.size(), 1u);
    // The whole body is compared: with no pictures chosen there is no "data" key, rather than an
    // empty one.
    EXPECT_EQ(sent[0], (Json { { "roleType", 2 }, { "name", "雪山飞狐" }, { "phone", "x" }, { "text", "单板刻滑" } }));
    auto* result = dynamic_cast<FNCertificationResultVC*>(top());
    ASSERT_TRUE(result);
    // The reply names no status, so the 1 that the result page shows as under review is set on the
    // app's side.
    EXPECT_EQ(result->testView().model.status, 1);
    EXPECT_EQ(partNamed<ui::Label>(*result, "resultLabel").text(), "认证内容审核中");
    EXPECT_TRUE(partNamed<ui::Button>(*result, "reAuthButton").isHidden());
    // The root is at 0, the form at 1 and the result page on top at 2.
    EXPECT_EQ(navigation->viewControllers()[1].get(), &screen) << "the form stays below";
}

TEST_F(ApplicationForm, TheNameAndPhoneStandOffTheFieldsEdge)
{
    auto& screen = openForm();
    for (auto* field : { &partNamed<ui::TextField>(screen, "nameField"), &partNamed<ui::TextField>(screen, "phoneField") }) {
        ASSERT_TRUE(field->leftView) << field->identifier();
        // The gap is a left view 12 points wide. It has to be shown in every state of the field,
        // or the text would jump sideways when editing starts or ends.
        EXPECT_EQ(field->leftViewMode, ui::TextFieldViewMode::Always);
        EXPECT_EQ(field->leftView->frame().width(), 12);
    }
}

// With the keyboard up the form scrolls below its clear bar: the name and the phone stay where
// they are (neither fits under the bar with 提交认证), the description comes up with 提交认证
// above the keyboard, and no field ever lies under the bar's title.
TEST_F(ApplicationForm, TheKeyboardKeepsTheFormsSubmitInSightAndNoFieldUnderTheBar)
{
    // The keyboard manager is shared by the whole process, so it is switched on for this test and
    // off again at its end.
    keyboard::KeyboardManager::shared().setEnable(true);
    auto& screen = openForm();
    auto& window = app.window();
    // The fields, the bar and the button lie in different parents; their frames can be compared
    // with each other and with the keyboard's only in window coordinates.
    auto inWindow = [&](ui::View& v) { return v.convertRectTo(v.bounds(), &window); };
    auto& save = partNamed<ui::Button>(screen, "saveButton");
    const double barBottom = inWindow(screen.navigationController()->navigationBar()).maxY();
    EXPECT_GE(inWindow(partNamed<ui::ScrollView>(screen, "formView")).y(), barBottom) << "the form scrolls below the bar";
    struct Case {
        const char* field;
        bool saveInSight;
    };
    for (const Case c : { Case { "nameField", false }, Case { "phoneField", false }, Case { "describeTextView", true } }) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(driver.type(std::string("#") + c.field, "雪"));
        app.settle();
        auto& field = partNamed<ui::View>(screen, c.field);
        EXPECT_GE(inWindow(field).y(), barBottom);
        EXPECT_LE(inWindow(field).maxY(), ui::Keyboard::shared().toolbarFrame().y());
        // The comparison works both ways: for the description the button must be above the
        // keyboard's toolbar, and for the name and the phone it must not be, so a form scrolled
        // too far fails as well.
        EXPECT_EQ(inWindow(save).maxY() <= ui::Keyboard::shared().toolbarFrame().y(), c.saveInSight);
        // The next field starts with the keyboard down, so each case scrolls from the resting
        // position.
        ASSERT_TRUE(driver.raw().dismissKeyboard());
    }
    keyboard::KeyboardManager::shared().setEnable(false);
}

TEST_F(ApplicationForm, NewPicturesAreUploadedFirstAndAFailedUploadSendsNothing)
{
    auto& screen = openForm();
    fill();
    partNamed<photopicker::PhotoView>(screen, "photoView").addModels({ photo(ui::Color::black()), photo(ui::Color::whiteColor()) });
    EXPECT_EQ(partNamed<ui::Label>(screen, "pictureLabel").text(), "提交您的认证资料图片(可选填) 2/9");
    EXPECT_TRUE(screen.testView().picturesChanged);

    // Every image upload fails from here on, while the form itself is complete. The save therefore
    // gets past the checks and stops at the upload.
    server.reply("PUT", "/lists/image/*", devserver::Reply::json("<Error/>", 500));
    ASSERT_TRUE(driver.tap("#saveButton"));
    waitForReplies();
    app.advance(1.5);
    EXPECT_TRUE(server.requests("/app/userPersona/addApplication").empty());
    EXPECT_EQ(top(), &screen);
    EXPECT_EQ(partNamed<ui::TextField>(screen, "nameField").text(), "雪山飞狐") << "the form stays filled in";

    // Clearing removes the forced upload failure, so the store takes objects again. It has to come
    // before the new reply is set, which it would remove too.
    server.clearReplies();
    server.reply("POST", "/app/userPersona/addApplication", jsonReply(200, "提交成功"));
    ASSERT_TRUE(driver.tap("#saveButton"));
    waitForReplies();
    auto objects = server.objectPaths();
    // Only the second attempt's objects are here; the refused uploads have left none behind.
    ASSERT_EQ(objects.size(), 2u);
    auto sent = bodies("/app/userPersona/addApplication");
    ASSERT_EQ(sent.size(), 1u);
    const std::string data = sent[0].value("data", "");
    EXPECT_NE(data.find(objects[0]), std::string::npos);
    EXPECT_NE(data.find(objects[1]), std::string::npos);
    // One comma means exactly two addresses, with no empty entry before, between or after them.
    // The order of the two is left open.
    EXPECT_EQ(std::count(data.begin(), data.end(), ','), 1);
}

TEST_F(ApplicationForm, AResubmissionKeepsUntouchedPicturesAndDropsRemovedOnes)
{
    const auto record = FNUserCertificateModel::fromJson(kApplication);
    server.reply("POST", "/app/userPersona/addApplicationOne", jsonReply(200, "提交成功"));
    {
        // First round: nothing is touched before the save, so the record's own picture string must
        // go out again. Resubmissions have their own path, and the one for first applications must
        // stay unused.
        auto& screen = openForm(record);
        EXPECT_TRUE(screen.testView().isResubmission);
        EXPECT_TRUE(partNamed<ui::Button>(screen, "coachRoleButton").isSelected());
        EXPECT_EQ(partNamed<ui::TextField>(screen, "nameField").text(), "雪山飞狐");
        EXPECT_EQ(partNamed<ui::TextView>(screen, "describeTextView").text(), "十年教学经验");
        EXPECT_EQ(partNamed<ui::Label>(screen, "pictureLabel").text(), "提交您的认证资料图片(可选填) 2/9");
        EXPECT_TRUE(partNamed<photopicker::PhotoView>(screen, "photoView").offersCamera);
        // The stored pictures are put into the picker's selection as well, not just drawn in the
        // form.
        EXPECT_EQ(partNamed<photopicker::PhotoView>(screen, "photoView").manager()->afterSelectedArray().size(), 2u);
        ASSERT_TRUE(driver.tap("#saveButton"));
        waitForReplies();
        auto sent = bodies("/app/userPersona/addApplicationOne");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["data"], kApplication["data"]) << "the earlier pictures, unchanged";
        EXPECT_TRUE(server.objectPaths().empty());
        EXPECT_TRUE(server.requests("/app/userPersona/addApplication").empty());
    }
    {
        auto& screen = openForm(record);
        // Removing from the end keeps the other index valid: after index 1 is gone, the remaining
        // picture is still at 0.
        partNamed<photopicker::PhotoView>(screen, "photoView").deleteModelAt(1);
        partNamed<photopicker::PhotoView>(screen, "photoView").deleteModelAt(0);
        EXPECT_EQ(partNamed<ui::Label>(screen, "pictureLabel").text(), "提交您的认证资料图片(可选填) 0/9");
        ASSERT_TRUE(driver.tap("#saveButton"));
        waitForReplies();
        auto sent = bodies("/app/userPersona/addApplicationOne");
        // This is the second resubmission of the test, so the first one's body is still at index
        // 0.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_FALSE(sent[1].contains("data")) << "every picture removed";
    }
}

TEST_F(ApplicationForm, TheAddTileOffersTheCameraOnlyInAResubmission)
{
    // A first application has no choice to make: the tile leads straight to the album.
    openForm();
    ASSERT_TRUE(driver.tap("#photoAddButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<photopicker::PhotoPickerController*>(ui::visibleViewController())) << "the album at once";
    // The album is presented over the navigation stack and has to go before the next form can be
    // reached by a tap.
    navigation->dismissViewController(false);
    app.settle();

    auto& screen = openForm(FNUserCertificateModel::fromJson(kApplication));
    ASSERT_TRUE(driver.tap("#photoAddButton"));
    app.settle();
    ASSERT_TRUE(dynamic_cast<ui::AlertController*>(ui::visibleViewController()));
    // The permission and the picture the camera will deliver are set before the camera is chosen,
    // as opening it checks the one and taking a picture uses the other.
    picker::CaptureDevice::shared().setAuthorizationStatus(picker::AuthorizationStatus::Authorized);
    picker::CaptureDevice::shared().setNextPhoto(picker::gradientImage(64, 48, ui::Color::black(), ui::Color::whiteColor()));
    ASSERT_TRUE(driver.triggerAlertAction("拍照"));
    app.settle();
    // The same text twice: the first 拍照 is the alert's action that opens the camera, this one is
    // the button on the camera screen that takes the picture.
    ASSERT_TRUE(driver.tap("拍照"));
    app.settle();
    EXPECT_EQ(partNamed<ui::Label>(screen, "pictureLabel").text(), "提交您的认证资料图片(可选填) 3/9");
    EXPECT_TRUE(screen.testView().picturesChanged);
    // The two stored pictures keep places 0 and 1, and the one just taken is added at the end,
    // marked as a photo and not as a stored address.
    ASSERT_EQ(screen.testView().pictures.size(), 3u);
    EXPECT_EQ(screen.testView().pictures[2].type, photopicker::PhotoModel::Type::Photo);
}

TEST_F(Roles, TheResultPageShowsTheTextsAndThePicturesThreeARow)
{
    auto record = FNUserCertificateModel::fromJson(kApplication);
    // Four entries are the fewest that need a second row of three. Only the frames are checked, so
    // the addresses need not lead to an image.
    record.data = "u0,u1,u2,u3";
    open<ui::ViewController>();
    auto result = std::make_shared<FNCertificationResultVC>(record);
    navigation->pushViewController(result, false);
    app.settle();
    EXPECT_EQ(partNamed<ui::Label>(*result, "resultLabel").text(), "认证内容未通过，请重新提交");
    EXPECT_FALSE(partNamed<ui::Button>(*result, "reAuthButton").isHidden());
    EXPECT_EQ(partNamed<ui::Label>(*result, "roleLabel").text(), "教练");
    auto& pictureArea = partNamed(*result, "pictureArea");
    const auto& pictureViews = pictureArea.subviews();
    ASSERT_EQ(pictureViews.size(), 4u);
    // 375 points: side ceil(90) = 90, step ceil(100.0125) = 101.
    const ui::Rect expected[] = { { 0, 0, 90, 90 }, { 101, 0, 90, 90 }, { 202, 0, 90, 90 }, { 0, 101, 90, 90 } };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pictureViews[i]->identifier(), "certificatePicture") << i;
        EXPECT_EQ(pictureViews[i]->frame(), expected[i]) << i;
    }
    // Two rows at the full step: 2 × 101 = 202. The height thus includes the gap after the last
    // row; the pictures themselves end at 101 + 90 = 191.
    EXPECT_EQ(pictureArea.frame().height(), 202);
    // Each value stands beside or under its caption, on the card, in order down the page.
    auto& card = partNamed(*result, "applicationCard");
    // Caption and value must both be direct children of the card; only then do their frames share
    // one coordinate system and can be compared down the page.
    const std::tuple<std::string, const char*, ui::View*> rows[] = { { "申请身份", "roleCaption", &partNamed(*result, "roleLabel") },
        { "真实姓名", "nameCaption", &partNamed(*result, "nameLabel") }, { "申请说明", "contentCaption", &partNamed(*result, "contentLabel") },
        { "认证资料", "pictureCaption", &pictureArea } };
    double last = -1;
    for (const auto& [text, captionName, value] : rows) {
        auto& caption = partNamed<ui::Label>(*result, captionName);
        EXPECT_EQ(caption.text(), text);
        EXPECT_FALSE(caption.isHidden());
        EXPECT_EQ(caption.superview(), &card);
        EXPECT_EQ(value->superview(), &card);
        EXPECT_GT(caption.frame().minY(), last) << text;
        EXPECT_GE(value->frame().minY(), caption.frame().minY()) << text;
        // One point is taken off so that a caption starting exactly where the previous value ends
        // still passes the strict comparison above.
        last = value->frame().maxY() - 1;
    }
    EXPECT_LE(pictureArea.frame().maxY(), card.bounds().height());
    ASSERT_TRUE(driver.tap("#reAuthButton"));
    app.settle();
    auto* again = dynamic_cast<FNIdentityAuthenticVC*>(top());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->testView().model->data, "u0,u1,u2,u3");

    record.data = "";
    // The same record, now under review and without pictures: the page has to drop the button as
    // well as the picture part.
    record.status = 1;
    auto bare = std::make_shared<FNCertificationResultVC>(record);
    navigation->pushViewController(bare, false);
    app.settle();
    EXPECT_TRUE(partNamed(*bare, "pictureArea").subviews().empty());
    EXPECT_TRUE(partNamed(*bare, "pictureCaption").isHidden()) << "no pictures, no caption for them";
    EXPECT_TRUE(partNamed<ui::Button>(*bare, "reAuthButton").isHidden());
}

// --- The centre and the persona data

const Json kPersona { { "id", 7 }, { "userUid", "10001" }, { "name", "雪山飞狐" }, { "avatar", "" }, { "phone", "" }, { "sex", 1 }, { "skill", 3 },
    { "signature", "一起滑雪" }, { "roleType", 1 }, { "createTime", "2026-12-17 09:00:00" }, { "wxOpenid", "wx-payee" } };

class Centre : public Roles {
protected:
    // The persona sent back has roleType 1 whichever type is asked for, so the title and the rows
    // follow the type set on the screen and not the record. The type is set before the screen is
    // shown.
    FNCoachCenterVC& openCentre(int64_t type)
    {
        server.reply("POST", "/app/userPersonaInfo/getUserPersonaInfo", jsonReply(200, "成功", kPersona));
        centre = open<FNCoachCenterVC>([type](FNCoachCenterVC& c) { c.type = type; });
        waitForReplies();
        return *centre;
    }
    // Goes in through the head image of the centre, which has to be on top. It throws instead of
    // asserting because a fatal ASSERT cannot be used in a function that returns a value.
    FNCoachPersonalDataVC& openPersonal()
    {
        EXPECT_TRUE(driver.tap("#userHeadImage"));
        app.settle();
        auto* screen = dynamic_cast<FNCoachPersonalDataVC*>(top());
        if (!screen)
            throw std::runtime_error("the persona screen did not open");
        return *screen;
    }
    // Counts the persona requests so far. Opening the centre already makes one, so tests compare
    // the count before and after a step.
    size_t loads() const { return server.requests("/app/userPersonaInfo/getUserPersonaInfo").size(); }
    std::shared_ptr<FNCoachCenterVC> centre;
};

TEST_F(Centre, EachRoleHasItsTitleRowsAndScreens)
{
    struct Case {
        int64_t type;
        const char* title;
        bool coachRows;
    } cases[] = { { 1, "教练中心", true }, { 2, "助滑中心", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto& screen = openCentre(c.type);
        EXPECT_EQ(screen.title(), c.title);
        // Both groups of rows exist in either centre and exactly one is hidden; the chevrons below
        // are therefore checked in the hidden group too.
        EXPECT_EQ(partNamed(screen, "coachRows").isHidden(), !c.coachRows);
        EXPECT_EQ(partNamed(screen, "talentRows").isHidden(), c.coachRows);
        // Every row ends in a chevron, as the wallet's and the mine tab's rows do.
        for (auto* rows : { &partNamed(screen, "coachRows"), &partNamed(screen, "talentRows") })
            for (const auto& row : rows->subviews()) {
                auto found = std::find_if(row->subviews().begin(), row->subviews().end(), [](const std::shared_ptr<ui::View>& v) {
                    auto* arrow = dynamic_cast<ui::ImageView*>(v.get());
                    return arrow && arrow->image() && arrow->image()->name() == "Mine_arrow";
                });
                EXPECT_NE(found, row->subviews().end());
            }
        EXPECT_EQ(partNamed<ui::Label>(screen, "userName").text(), "雪山飞狐");
        // The persona's skill 3 stands for both kinds of board; the change test below expects 2
        // for 双板 alone.
        EXPECT_EQ(partNamed<ui::Label>(screen, "skillLabel").text(), "单板/双板");
        EXPECT_TRUE(screen.layer_Bg->hidden);
        auto* bar = navigation->navigationBarFor(screen);
        ASSERT_TRUE(bar && bar->backgroundImage());
        EXPECT_EQ(bar->backgroundImage()->color(), ui::Color::clear()) << "a transparent bar";
    }
    // The coach's rows.
    openCentre(1);
    // The rows are tapped by their title. The certificate list must also get the persona record's
    // id, 7, which its form later sends as the owner.
    struct Row {
        const char* title;
        std::function<bool(ui::ViewController*)> opened;
    } rows[] = {
        { "我的证书", [](ui::ViewController* v) { auto* c = dynamic_cast<FNMyCertificateVC*>(v); return c && c->itemId == 7; } },
        { "展示视频", [](ui::ViewController* v) { return dynamic_cast<FNDisplayVideoVC*>(v) != nullptr; } },
        { "我的服务", [](ui::ViewController* v) { return dynamic_cast<FNMyServiceVC*>(v) != nullptr; } },
        { "我的钱包", [](ui::ViewController* v) { return dynamic_cast<FNMyWalletVC*>(v) != nullptr; } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        ASSERT_TRUE(driver.tap(row.title));
        app.settle();
        EXPECT_TRUE(row.opened(top()));
        waitForReplies(); // the lists a screen asks for (answered 404 here) have come back
        // Back to the centre, so that the next row can be tapped.
        navigation->popToRootViewController(false);
        app.settle();
    }
    openCentre(2);
    ASSERT_TRUE(driver.tap("我的发布"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNTheContentPostVC*>(top()));
}

TEST_F(Centre, AChangeIsSavedWholeAndReachesTheCentreOnlyWhenAccepted)
{
    // Stored before the centre opens, because the persona's own phone is empty and the personal
    // screen has to fall back on this one.
    LPUserDefaults::saveValue("13900009999", "userPhone");
    openCentre(1);
    auto& personal = openPersonal();
    EXPECT_EQ(personal.title(), "个人资料");
    EXPECT_EQ(partNamed<ui::Label>(personal, "phoneLabel").text(), "13900009999") << "the stored phone when the record has none";
    EXPECT_EQ(partNamed<ui::Label>(personal, "sexLabel").text(), "男");
    EXPECT_FALSE(partNamed(personal, "certificationStrip").isHidden());

    // "取消" sends nothing.
    ASSERT_TRUE(driver.tap("#sexRow"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("取消"));
    app.settle();
    EXPECT_TRUE(server.requests("/app/userPersonaInfo/updateUserPersonaInfo").empty());

    // Refused: screen and centre keep the old value.
    server.reply("POST", "/app/userPersonaInfo/updateUserPersonaInfo", jsonReply(500, "保存失败"));
    // The new value may be shown only after the server takes it. The answer is 500, so the label
    // and the centre's model must still say male, which is 1.
    ASSERT_TRUE(driver.tap("#sexRow"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("女"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("保存失败"));
    EXPECT_EQ(partNamed<ui::Label>(personal, "sexLabel").text(), "男");
    EXPECT_EQ(centre->testView().model.sex, 1);
    app.advance(1.5);

    // Accepted: the whole record (with the stored phone), the centre's record, and the centre asks again.
    server.reply("POST", "/app/userPersonaInfo/updateUserPersonaInfo", jsonReply(200, "保存成功"));
    // Taken just before the change, so that exactly one further load can be put down to the
    // accepted save.
    const size_t before = loads();
    ASSERT_TRUE(driver.tap("#skillRow"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("双板"));
    waitForReplies();
    auto saved = bodies("/app/userPersonaInfo/updateUserPersonaInfo");
    // The refused sex change is at index 0, the accepted skill change at index 1.
    ASSERT_EQ(saved.size(), 2u);
    Json expected = kPersona;
    // The expected record is the loaded persona with two differences: the new skill and the phone
    // filled in from the stored value. The sex stays 1, and every other key has to go back to the
    // server too.
    expected["skill"] = 2;
    expected["phone"] = "13900009999";
    EXPECT_EQ(saved[1], expected) << "the refused sex change is not carried over";
    EXPECT_EQ(partNamed<ui::Label>(personal, "skillLabel").text(), "双板");
    EXPECT_EQ(loads(), before + 1);
}

TEST_F(Centre, ThePayeeAndTheIdsAreTheLoadedOnesAndAnEmptyNameIsRefused)
{
    openCentre(2);
    auto& personal = openPersonal();
    EXPECT_TRUE(partNamed(personal, "certificationStrip").isHidden()) << "a talent has no certification strip";
    // The centre loads its record again, with other ids and another payee, behind the screen's
    // back: the screen still shows its own copy, but a save sends the centre's record's.
    Json reloaded = kPersona;
    // Only these three keys change; the others stay as loaded, so a 7 or the old payee in the
    // later save would come from the screen's own copy.
    reloaded.update(Json { { "id", 99 }, { "roleType", 2 }, { "wxOpenid", "someone-else" } });
    server.reply("POST", "/app/userPersonaInfo/getUserPersonaInfo", jsonReply(200, "成功", reloaded));
    // The centre lies under the personal screen at this point and still has to react to the
    // notification.
    core::NotificationCenter::defaultCenter().post("updateUserPersonaUI");
    waitForReplies();
    server.reply("POST", "/app/userPersonaInfo/updateUserPersonaInfo", jsonReply(200, "保存成功"));
    ASSERT_TRUE(driver.tap("#nameRow"));
    // The dialog needs a moment to appear before its button can be tapped.
    app.advance(0.6);
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("请输入您的昵称"));
    EXPECT_TRUE(bodies("/app/userPersonaInfo/updateUserPersonaInfo").empty()) << "no name, nothing sent";
    app.advance(1.2);
    // The row is not tapped again: the refused empty name has to leave the dialog open for another
    // try.
    ASSERT_TRUE(driver.type("#textField", "雪豹"));
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();
    auto saved = bodies("/app/userPersonaInfo/updateUserPersonaInfo");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["name"], "雪豹");
    EXPECT_EQ(saved[0]["wxOpenid"], "someone-else");
    EXPECT_EQ(saved[0]["roleType"], 2);
    EXPECT_EQ(saved[0]["id"], 99);
}

TEST_F(Centre, ARefusedCameraLeadsToTheSettingsAlert)
{
    openCentre(1);
    openPersonal();
    // The permission is denied before the camera is chosen. The head image tapped next is the
    // personal screen's, which shares its identifier with the centre's.
    picker::CaptureDevice::shared().setAuthorizationStatus(picker::AuthorizationStatus::Denied);
    ASSERT_TRUE(driver.tap("#userHeadImage"));
    app.settle();
    ASSERT_TRUE(driver.triggerAlertAction("拍照"));
    app.settle();
    auto* alert = dynamic_cast<ui::AlertController*>(ui::visibleViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "请进入设置-隐私-相机-中打开相机权限");
    ASSERT_TRUE(driver.triggerAlertAction("确认"));
    app.advance(0.5);
    app.settle();
    // Confirming the alert leads to the system's settings page for the app, and with no picture
    // taken nothing has been uploaded.
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), ui::Application::OpenSettingsURLString);
    EXPECT_TRUE(server.objectPaths().empty());
}

TEST_F(Centre, AnAcceptedPhoneChangeSavesThenEndsTheSignIn)
{
    openCentre(1);
    openPersonal();
    std::vector<std::string> order;
    // Notes what LoginStatus says at the moment the event arrives. That is how the test can tell
    // whether the app posts it before or after clearing the sign-in.
    auto token = core::NotificationCenter::defaultCenter().addObserver("LoginOutButtonClickEvent", [&](const core::Notification&) {
        order.push_back(LPUserDefaults::valueWithKey("LoginStatus") == Json("1") ? "event while signed in" : "event after clearing");
    });
    // Capturing starts before the first attempt, so the code typed in both the refused and the
    // accepted round is covered.
    core::LogCapture log;
    // One complete attempt at changing the phone: open the dialog, give it time to appear, enter
    // number and code, confirm and wait. It runs twice with the same input, so only the server's
    // answer differs.
    auto changePhone = [&] {
        ASSERT_TRUE(driver.tap("#phoneRow"));
        app.advance(0.6);
        ASSERT_TRUE(driver.type("#textField", "13911112222"));
        ASSERT_TRUE(driver.type("#CodeTF", "246810"));
        ASSERT_TRUE(driver.tap("确定"));
        waitForReplies();
    };
    server.reply("POST", "/app/login/code", jsonReply(200, "发送成功"));
    server.reply("POST", "/app/user/modifyPhone", jsonReply(500, "验证码错误"));
    changePhone();
    EXPECT_TRUE(driver.showsToast("验证码错误"));
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), Json("1")) << "a refused change keeps the sign-in";
    EXPECT_TRUE(order.empty());
    app.advance(1.5);

    // Now the change is accepted, and saving the persona with the new number has to follow it.
    server.reply("POST", "/app/user/modifyPhone", jsonReply(200, "修改成功"));
    server.reply("POST", "/app/userPersonaInfo/updateUserPersonaInfo", jsonReply(200, "保存成功"));
    changePhone();
    auto changes = bodies("/app/user/modifyPhone");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], (Json { { "phone", "13911112222" }, { "code", "246810" } }));
    auto saved = bodies("/app/userPersonaInfo/updateUserPersonaInfo");
    // A single save for two attempts: the refused one did not touch the persona.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["phone"], "13911112222");
    // Exactly one event, and it came while LoginStatus was still "1"; the values checked below are
    // cleared only after it.
    EXPECT_EQ(order, (std::vector<std::string> { "event while signed in" }));
    EXPECT_TRUE(driver.showsToast("当前登录账号发生变化,请重新登录"));
    EXPECT_EQ(LPUserDefaults::valueWithKey("LoginStatus"), Json("0"));
    EXPECT_EQ(LPUserDefaults::valueWithKey("userPhone"), Json(""));
    // The token is removed altogether and reads back as null, while the status and the phone are
    // overwritten with "0" and an empty text.
    EXPECT_TRUE(LPUserDefaults::valueWithKey("LoginToken").is_null());
    EXPECT_FALSE(log.contains("246810")) << "the SMS code stays out of the log";
}

}
