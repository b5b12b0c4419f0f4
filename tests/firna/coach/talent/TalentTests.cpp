// The ski talent's service posts: the type tag, the composer, the own posts list, the post
// details and the talent profile, against a loopback app server with an object store.
#include "../CoachViews.h"
#include "ListsFixture.h"
#include "firna/coach/talent/FNSkiingPersonalDetailsCell.h"
#include "firna/coach/talent/FNTheContentPostCell.h"

#include "Replies.h"
#include "firna/assist/FNAidCenterVC.h"
#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNSkiingPersonalDetailsVC.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/coach/talent/FNTeachingAssistantPostsVC.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/coach/talent/FNTheContentPostVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetPager.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

using testing_support::jsonReply;

namespace {

using core::Json;

// The result of dateFromString is dereferenced unchecked, so `text` has to be a full day such as
// "2027-01-09". The fixed 08:00 puts the value inside that day instead of on its midnight edge.
double day(const std::string& text) { return *core::DateFormatter("yyyy-MM-dd HH:mm").dateFromString(text + " 08:00"); }

// Looks at direct subviews and returns the first label's text. A tag without a label and a tag
// whose label is empty both give "", so a caller can't tell the two apart.
std::string labelText(ui::View& view)
{
    for (const auto& child : view.subviews())
        if (auto* label = dynamic_cast<ui::Label*>(child.get()))
            return label->text();
    return "";
}

// The first LPNoDataView among the table's direct subviews decides. One that is present but hidden
// counts as not shown, the same as having none.
bool showsEmptyView(ui::TableView& table)
{
    for (const auto& child : table.subviews())
        if (dynamic_cast<LPNoDataView*>(child.get()))
            return !child->isHidden();
    return false;
}

TEST(TalentTags, TheTagOfEachServiceType)
{
    auto container = ui::View::create();
    // The tags follow the order of the codes in the string, not their numeric order. 9 is a code
    // with no text or colour, placed in the middle to show that it still takes up its slot.
    FNFillServiceTypeTags(*container, "2,9,1");
    ASSERT_EQ(container->subviews().size(), 3u);
    // Tags are 46 wide with a gap of 7, so tag i starts at i * 53: 0, 53 and 106. The nullopt
    // stands for a tag that has no background colour at all.
    const std::tuple<double, const char*, std::optional<ui::Color>> expected[] = {
        { 0, "拼车", ui::Color::rgb255(0x26, 0xC6, 0xD1) }, { 53, "", std::nullopt }, { 106, "陪滑", ui::Color::rgb255(0x82, 0x61, 0xFA) }
    };
    for (size_t i = 0; i < 3; ++i) {
        auto& tag = *container->subviews()[i];
        const auto& [x, text, colour] = expected[i];
        EXPECT_EQ(tag.frame(), ui::Rect(x, 0, 46, 22));
        EXPECT_EQ(tag.layer().cornerRadius, 11);
        EXPECT_EQ(labelText(tag), text);
        EXPECT_EQ(tag.backgroundColor(), colour) << i;
    }
    // The same container is filled again on purpose. The empty string has to remove the three
    // earlier tags, and "3" then has to leave exactly one, which shows that a fill replaces the
    // tags and doesn't add to them.
    FNFillServiceTypeTags(*container, "");
    EXPECT_TRUE(container->subviews().empty()) << "no code, no tag";
    FNFillServiceTypeTags(*container, "3");
    ASSERT_EQ(container->subviews().size(), 1u);
    EXPECT_EQ(container->subviews()[0]->backgroundColor(), ui::Color::rgb255(0xFC, 0x7A, 0x60));

    // Kind 1 shows the start and ignores the end. Kind 2 joins both days with a hyphen and falls
    // back to whichever one is present. Another kind gives nullopt, which callers can tell apart
    // from an empty text.
    EXPECT_EQ(FNPostTimeText(1, "2027-01-05", "2027-01-09"), "2027-01-05");
    EXPECT_EQ(FNPostTimeText(2, "2027-01-05", "2027-01-09"), "2027-01-05-2027-01-09");
    EXPECT_EQ(FNPostTimeText(2, "2027-01-05", ""), "2027-01-05");
    EXPECT_EQ(FNPostTimeText(2, "", "2027-01-09"), "2027-01-09");
    EXPECT_EQ(FNPostTimeText(3, "2027-01-05", ""), std::nullopt);
}

// Fixture for the tests that need screens: it signs a user in, gives the server its default
// replies and offers helpers that drive the composer the way a user would, by scrolling, pressing
// and typing.
class Talent : public ListsScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below already use the server. Login status
        // and token are stored before a test opens a screen. The default replies are one resort
        // with id "3" and an empty post list; tests that need other data set their own reply for
        // the same path.
        ListsScreenTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        server.reply("POST", "/app/snowResorts/find", pageReply(Json::array({ { { "id", "3" }, { "name", "万龙滑雪场" } } })));
        server.reply("POST", "/app/serveRole/findList", pageReply(Json::array()));
    }
    // The composer on top of the own posts list.
    std::shared_ptr<FNTeachingAssistantPostsVC> openComposer()
    {
        // The list is opened and its first load awaited before the composer is pushed, so that a
        // publish has a list to return to and later findList requests can be told from the opening
        // one. It is kept in `list` for tests that compare it with the top screen.
        list = open<FNTheContentPostVC>();
        waitForReplies();
        auto composer = std::make_shared<FNTeachingAssistantPostsVC>();
        navigation->pushViewController(composer, false);
        app.settle();
        return composer;
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT in here leaves this helper
    // but not the calling test, which carries on with its next line.
    void enter(FNTeachingAssistantPostsVC& form, const std::string& identifier, const std::string& text)
    {
        auto& scrollView = partNamed<ui::ScrollView>(form, "formScroll");
        auto* target = scrollView.viewWithIdentifier(identifier);
        ASSERT_TRUE(target) << identifier;
        // The field's top is taken in the scroll view's own coordinates and brought to 100 points
        // below the visible top, within the scrollable range. With a maximum offset of 300, a
        // field at 60 gives offset 0, one at 250 gives 150 and one at 450 gives 300.
        const double top = target->convertRectTo(target->bounds(), &scrollView).y();
        scrollView.setContentOffset({ 0, std::clamp(top - 100, 0.0, scrollView.maximumOffsetY()) });
        // Single-line fields and the multi-line text box are different classes, so both casts are
        // tried. The old text is cleared first so that the field ends up with just the new text;
        // the checks test puts "0", "abc" and "10" into maxNumber one after another.
        if (auto* line = dynamic_cast<ui::TextField*>(target))
            line->setText("");
        if (auto* box = dynamic_cast<ui::TextView*>(target))
            box->setText("");
        ASSERT_TRUE(driver.type("#" + identifier, text));
    }
    static photopicker::PhotoModel photo()
    {
        // A plain 40 by 40 image is enough to count as a chosen photo and to be uploaded; no other
        // part of the model is set.
        photopicker::PhotoModel model;
        model.thumbPhoto = ui::Image::withColor(ui::Color::black(), { 40, 40 });
        return model;
    }
    // Opens the resort picker from `button` (the form scrolled so that it shows) and picks the
    // resort it lists at `index`.
    void pickResort(FNTeachingAssistantPostsVC& form, const std::string& button, long index)
    {
        auto& scroll = partNamed<ui::ScrollView>(form, "formScroll");
        auto& opener = partNamed<ui::Button>(form, button);
        const double top = opener.convertRectTo(opener.bounds(), &scroll).y();
        scroll.setContentOffset({ 0, std::clamp(top - 100, 0.0, scroll.maximumOffsetY()) });
        press(form, button);
        // The grid's resorts come from the reply to /app/snowResorts/find, so that reply has to be
        // in before an item can be selected. `index` counts in the order of the reply: with the
        // default data, 0 is the resort with id "3".
        waitForReplies();
        ASSERT_TRUE(driver.selectItem("#CollectionView", 0, index));
        app.settle();
    }
    // Fills in what a publish needs in single-date mode: type "1", title, text, one photo, start
    // day, head count, resort and phone. The end day stays unpicked. Tests start from this valid
    // form and change the one thing they are about.
    void fill(FNTeachingAssistantPostsVC& form)
    {
        press(form, "SkaterBtn");
        enter(form, "titleField", "周末陪滑");
        enter(form, "textView", "新手友好");
        partNamed<photopicker::PhotoView>(form, "photoView").addModels({ photo() });
        pickDate(driver, form, "startDate", day("2027-01-09"));
        enter(form, "maxNumber", "3");
        pickResort(form, "selectSnowResortButton", 0);
        enter(form, "phoneField", "13900001111");
    }
    void publish(FNTeachingAssistantPostsVC& form)
    {
        // The clock moves on before the press, so that this attempt is set apart from what came
        // just before it. The wait afterwards covers the photo upload as well as the post itself.
        app.advance(1.5);
        press(form, "saveBtn");
        waitForReplies();
    }
    // Set by openComposer, or directly by the test of the own posts. It holds the list screen so
    // that it can be compared with the top of the navigation stack and its table read.
    std::shared_ptr<FNTheContentPostVC> list;
};

TEST_F(Talent, TypesKeepTheOrderTheyWereSwitchedOn)
{
    auto form = openComposer();
    EXPECT_EQ(form->title(), "发布内容");
    EXPECT_EQ(partNamed<photopicker::PhotoView>(*form, "photoView").manager()->type(), photopicker::SelectType::Photo);
    EXPECT_TRUE(partNamed<photopicker::PhotoView>(*form, "photoView").offersCamera);
    // Time type 1 is the single date, with the end button hidden; pressing allDate turns it into
    // 2, a range with both buttons.
    EXPECT_EQ(form->testView().timeType, 1);
    EXPECT_TRUE(partNamed<ui::Button>(*form, "endDate").isHidden());
    // Each type is a chip that stands out of the grey form, chosen or not.
    for (auto* chip : { &partNamed<ui::Button>(*form, "SkaterBtn"), &partNamed<ui::Button>(*form, "CarPoolingBtn"), &partNamed<ui::Button>(*form, "PackageTicketBtn") }) {
        ASSERT_TRUE(chip->currentBackgroundImage());
        EXPECT_NE(chip->currentBackgroundImage()->color(), form->view()->backgroundColor()) << chip->identifier();
    }
    press(*form, "CarPoolingBtn");
    EXPECT_NE(partNamed<ui::Button>(*form, "CarPoolingBtn").currentBackgroundImage()->color(), partNamed<ui::Button>(*form, "SkaterBtn").currentBackgroundImage()->color());
    press(*form, "SkaterBtn");
    // The array records the order of switching on, not the order of the codes or buttons:
    // CarPoolingBtn adds "2", then SkaterBtn adds "1". Switching "2" off leaves {"1"}, and
    // switching it on again puts it at the end, giving {"1", "2"}.
    EXPECT_EQ(form->testView().buttonTagArray, (std::vector<std::string> { "2", "1" }));
    press(*form, "CarPoolingBtn");
    press(*form, "CarPoolingBtn");
    EXPECT_EQ(form->testView().buttonTagArray, (std::vector<std::string> { "1", "2" }));
}

TEST_F(Talent, TheNineChecksInOrder)
{
    auto form = openComposer();
    struct Step {
        // Runs before the save button is pressed. The toast beside it is the one expected after
        // this fix, so it names the next check that still fails. The fixes add up on one form, so
        // the rows can't be reordered or run alone.
        std::function<void()> fix;
        const char* toast;
    } steps[] = {
        { [] {}, "请选择类型" },
        { [&] { press(*form, "PackageTicketBtn"); }, "请输入标题" },
        { [&] { enter(*form, "titleField", "拼票"); }, "请输入内容" },
        { [&] { enter(*form, "textView", "十人成团"); }, "请添加图片" },
        { [&] { partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ photo() }); }, "请添加时间" },
        { [&] { pickDate(driver, *form, "startDate", day("2027-01-09")); }, "请添加最大人数" },
        { [&] { press(*form, "allDate"); }, "请添加时间" },
        { [&] { pickDate(driver, *form, "endDate", day("2027-01-09")); }, "请添加最大人数" },
        { [&] { enter(*form, "maxNumber", "0"); }, "请添加最大人数" },
        { [&] { enter(*form, "maxNumber", "abc"); }, "请添加最大人数" },
        { [&] { enter(*form, "maxNumber", "10"); }, "请选择雪场" },
        { [&] { pickResort(*form, "selectSnowResortButton", 0); }, "请输入正确的手机号" },
        { [&] { enter(*form, "phoneField", "1390000111"); }, "请输入正确的手机号" },
        { [&] { enter(*form, "phoneField", "12900001111"); }, "请输入正确的手机号" },
    };
    // A start day alone satisfies single-date mode, so the toast moves on to the head count.
    // Switching to a range brings the time toast back until an end is picked, and the same day is
    // accepted. "0" and "abc" count as no head count. The phone is refused when missing, with ten
    // digits, and with eleven digits that begin 12.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.toast);
        app.advance(1.5);
        step.fix();
        press(*form, "saveBtn");
        waitForReplies();
        EXPECT_TRUE(driver.showsToast(step.toast));
    }
    // The form stays invalid through the last step, so neither a photo nor a post may have reached
    // the server: all checks come before the upload.
    EXPECT_TRUE(server.objectPaths().empty());
    EXPECT_TRUE(server.requests("/app/serveRole/insertTalent").empty());
}

TEST_F(Talent, DatesResortsAndWhatIsSent)
{
    // Takes the place of the fixture's single resort, so that index 1 can be picked below. The ids
    // "3" and "4" are the ones expected in snowIdArray and in the names of the delete buttons.
    server.reply("POST", "/app/snowResorts/find", pageReply(Json::array({ { { "id", "3" }, { "name", "万龙滑雪场" } }, { { "id", "4" }, { "name", "云顶滑雪公园" } } })));
    auto form = openComposer();
    // Days: the same day both ways; a hidden end day holds the start back all the same.
    pickDate(driver, *form, "endDate", day("2027-01-09"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "endDate").currentTitle(), "2027-01-09");
    // The end was set to the 9th while its button was hidden, and it still limits the start. The
    // refused 12th leaves the placeholder title in place; the 8th is then taken.
    pickDate(driver, *form, "startDate", day("2027-01-12"));
    EXPECT_TRUE(driver.showsToast("开始时间不能晚于结束时间")) << "single-date mode, the end hidden";
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), "请选择");
    app.advance(1.5);
    pickDate(driver, *form, "startDate", day("2027-01-08"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), "2027-01-08");
    press(*form, "allDate");
    EXPECT_EQ(form->testView().timeType, 2);
    EXPECT_FALSE(partNamed<ui::Button>(*form, "endDate").isHidden());
    // The limit also works the other way: the 7th lies before the start on the 8th, so it is
    // refused and the end keeps the 9th. A refused pick leaves the earlier value as it was.
    pickDate(driver, *form, "endDate", day("2027-01-07"));
    EXPECT_TRUE(driver.showsToast("结束时间不能早于开始时间"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "endDate").currentTitle(), "2027-01-09");
    app.advance(1.5);
    pickDate(driver, *form, "startDate", day("2027-01-09"));
    pickDate(driver, *form, "endDate", day("2027-01-09"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), "2027-01-09");
    EXPECT_EQ(partNamed<ui::Button>(*form, "endDate").currentTitle(), "2027-01-09");
    pickDate(driver, *form, "startDate", day("2027-01-10"));
    EXPECT_TRUE(driver.showsToast("开始时间不能晚于结束时间"));

    // Chips: s(15) apart in rows of W − s(30) on a white ground, s(15) inside its top; a resort
    // chosen twice adds nothing.
    const double W = ui::Screen::main().width, g = std::ceil(W * 15 / 375);
    // Three picks, two of them the same resort, so two chips and the ids "3" and "4" are expected.
    pickResort(*form, "selectSnowResortButton", 0);
    pickResort(*form, "selectSnowResortButton", 0);
    pickResort(*form, "selectSnowResortButton", 1);
    ASSERT_EQ(form->testView().SnowResortViewBtnList.size(), 2u);
    EXPECT_EQ(form->testView().snowIdArray, (std::vector<std::string> { "3", "4" }));
    // Both chips stand in one row here: the second starts one gap after the first ends. The view's
    // height is therefore a gap, one chip and a gap. A chip is one text line plus a scaled padding
    // of 10 above and below, rounded up on its own.
    auto first = form->testView().SnowResortViewBtnList[0]->frame(), second = form->testView().SnowResortViewBtnList[1]->frame();
    EXPECT_EQ(first.origin, ui::Point(0, g));
    EXPECT_EQ(second.x(), first.width() + g);
    EXPECT_EQ(form->testView().SnowResortView_height, g + first.height() + g);
    EXPECT_EQ(partNamed<ui::View>(*form, "SnowResortView").backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(first.height(), std::ceil(ui::TextMetrics::lineHeight(ui::Font::system(15))) + 2 * std::ceil(W * 10 / 375));
    // The delete buttons are named by resort id, not by position. With the last chip gone the
    // height has to be 0, with no gaps left over.
    for (int id : { 4, 3 })
        press(*form, "resortDelete" + std::to_string(id));
    EXPECT_EQ(form->testView().SnowResortView_height, 0);

    // Dragging the form closes the picker without adding a resort.
    press(*form, "selectSnowResortButton");
    waitForReplies();
    auto* picker = findViewNamed<FNSnowResortsView>(*form->view(), "snowResortsView");
    ASSERT_TRUE(picker && !picker->isHidden());
    // The delegate method is called directly in place of a drag gesture. The ids were emptied by
    // the deletes above, so an id found here afterwards could only have come from closing the
    // picker.
    form->scrollViewWillBeginDragging(partNamed<ui::ScrollView>(*form, "formScroll"));
    EXPECT_TRUE(picker->isHidden());
    EXPECT_TRUE(form->testView().snowIdArray.empty());
}

// A sheet or picker opened while a field of the form has the keyboard: the keyboard goes down
// first, so the whole sheet shows above the bottom edge.
TEST_F(Talent, TheDateSheetAndTheResortGridOpenWithTheKeyboardDown)
{
    auto form = openComposer();
    auto& keyboard = ui::Keyboard::shared();
    enter(*form, "titleField", "周末陪滑");
    ASSERT_TRUE(keyboard.isVisible());
    press(*form, "startDate");
    EXPECT_FALSE(keyboard.isVisible()) << "the date sheet takes the keyboard down";
    EXPECT_FALSE(partNamed<ui::TextField>(*form, "titleField").isFirstResponder());
    // Gives the sheet time to come to rest before its position is measured; a frame read halfway
    // through its opening would say nothing about where it ends up.
    app.advance(1);
    auto* picker = app.window().viewWithIdentifier("datePicker");
    ASSERT_TRUE(picker);
    // Converting to nullptr gives window coordinates, which can be compared with the height of the
    // screen.
    EXPECT_LE(picker->convertRectTo(picker->bounds(), nullptr).maxY(), ui::Screen::main().height);
    // The sheet is closed first, so that the form can be typed into again and the resort grid
    // starts from the same situation, with the keyboard up.
    ASSERT_TRUE(driver.tap("#OkBtn"));
    app.advance(1);

    enter(*form, "maxNumber", "3");
    ASSERT_TRUE(keyboard.isVisible());
    press(*form, "selectSnowResortButton");
    waitForReplies();
    auto* grid = findViewNamed<FNSnowResortsView>(*form->view(), "snowResortsView");
    ASSERT_TRUE(grid && !grid->isHidden());
    EXPECT_FALSE(keyboard.isVisible()) << "the resort grid takes it down too";
    EXPECT_TRUE(driver.tap("万龙滑雪场")) << "its rows are not under the keyboard";
}

TEST_F(Talent, PublishingUploadsSendsClosesAndTheListReloads)
{
    auto form = openComposer();
    fill(*form);
    // fill switched type "1" on, so this adds "2" after it, and "1,2" is expected in the request.
    press(*form, "CarPoolingBtn");
    // The capture begins after the form is filled and covers the three publish attempts below, the
    // failed upload and the refused post included.
    core::LogCapture log;

    // The photo's PUT fails, and the post must not follow, since it carries the URL of the
    // uploaded picture.
    server.reply("PUT", "/lists/image/*", devserver::Reply::json("<Error/>", 500));
    publish(*form);
    EXPECT_TRUE(server.requests("/app/serveRole/insertTalent").empty()) << "a failed upload sends nothing";
    // Clearing gets rid of the failing PUT but takes the fixture's replies with it, so the resort
    // and list replies are set again.
    server.clearReplies();
    server.reply("POST", "/app/snowResorts/find", pageReply(Json::array()));
    server.reply("POST", "/app/serveRole/findList", pageReply(Json::array()));

    // Here the upload works and the server refuses the post. Its message is shown as the toast,
    // and the composer stays on top with its input for another attempt.
    server.reply("POST", "/app/serveRole/insertTalent", jsonReply(500, "内容重复"));
    publish(*form);
    EXPECT_TRUE(driver.showsToast("内容重复"));
    EXPECT_EQ(top(), form.get());

    server.reply("POST", "/app/serveRole/insertTalent", jsonReply(200, "发布成功"));
    // The refused attempt also reached insertTalent. Without clearing the requests, `sent` would
    // hold two bodies and its first would be the refused one.
    server.clearRequests();
    publish(*form);
    auto sent = bodies("/app/serveRole/insertTalent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["type"], "1,2");
    // The time type goes out as a number, while the head count and phone go out as text. Json
    // compares the two as different, so the kind of each value is part of what is checked.
    EXPECT_EQ(sent[0]["typeTime"], 1);
    EXPECT_EQ(sent[0]["startTime"], "2027-01-09");
    EXPECT_EQ(sent[0]["endTime"], "2027-01-09") << "one date: the end is the start, never \"请选择\"";
    EXPECT_EQ(sent[0]["maxNumber"], "3");
    EXPECT_EQ(sent[0]["phone"], "13900001111");
    EXPECT_EQ(sent[0]["snowResortsId"], "3");
    EXPECT_NE(sent[0]["url"].get<std::string>().find("/image/0_"), std::string::npos);
    // A successful publish closes the composer and uncovers the same list object it was opened
    // from. The last findList request then shows the reload.
    EXPECT_EQ(top(), list.get());
    EXPECT_EQ(bodies("/app/serveRole/findList").back()["page"], 1) << "the own list reloads from page 1";
    EXPECT_FALSE(log.contains("13900001111")) << "the contact phone stays out of the log";
}

TEST_F(Talent, AnEndDayPickedBeforeSwitchingBackIsNotSent)
{
    auto form = openComposer();
    fill(*form);
    press(*form, "allDate");
    pickDate(driver, *form, "endDate", day("2027-01-15"));
    // Back in single-date mode the end button still has the 15th behind it. What is sent depends
    // on the mode, so the end day has to be the start day, the 9th.
    press(*form, "selectDate");
    server.reply("POST", "/app/serveRole/insertTalent", jsonReply(200, "发布成功"));
    publish(*form);
    auto sent = bodies("/app/serveRole/insertTalent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["typeTime"], 1);
    EXPECT_EQ(sent[0]["endTime"], "2027-01-09");
}

TEST_F(Talent, ABackwardsRangeIsRefusedAtPublish)
{
    auto form = openComposer();
    fill(*form);
    press(*form, "allDate");
    pickDate(driver, *form, "endDate", day("2027-01-15"));
    partNamed<ui::Button>(*form, "startDate").setTitle("2027-01-16"); // however the form came to hold it
    // The title set above gets round the picker, which would have refused a start on the 16th with
    // an end on the 15th. Publish has to compare the days again itself, and do so before a photo
    // goes up.
    publish(*form);
    EXPECT_TRUE(driver.showsToast("开始时间不能晚于结束时间"));
    EXPECT_TRUE(server.objectPaths().empty()) << "no photo uploaded";
    EXPECT_TRUE(server.requests("/app/serveRole/insertTalent").empty());
}

// Type "1,3" makes two tags and the default `url` three pictures, numbers that the cell tests
// count on. The start day is fixed, so tests vary the time text through `typeTime` and `end`.
Json post(int id, int typeTime, const std::string& end, const std::string& url = "a,b,c")
{
    return { { "id", id }, { "title", "帖子" + std::to_string(id) }, { "content", "内容" }, { "type", "1,3" }, { "typeTime", typeTime },
        { "startTime", "2027-01-05" }, { "endTime", end }, { "url", url } };
}

TEST_F(Talent, OwnPostsPageDeleteAndOpen)
{
    Json full = Json::array();
    for (int i = 0; i < 20; ++i)
        full.push_back(post(100 + i, 1, ""));
    // One-time replies are used up in order: the first request gets 20 posts, the page size, and
    // the second gets none. A full page leaves the footer idle because more may follow; the empty
    // page ends the paging.
    server.replyOnce("POST", "/app/serveRole/findList", devserver::Reply::json(pageReply(full)));
    server.replyOnce("POST", "/app/serveRole/findList", devserver::Reply::json(pageReply(Json::array())));
    list = open<FNTheContentPostVC>();
    waitForReplies();
    EXPECT_EQ(list->title(), "我发布的内容");
    auto& table = partNamed<ui::TableView>(*list, "tableview");
    EXPECT_EQ(table.numberOfRowsInSection(0), 20);
    EXPECT_EQ(list->testView().footerState, NetPagerFooterState::Idle);
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    EXPECT_EQ(list->testView().footerState, NetPagerFooterState::NoMoreData);
    EXPECT_EQ(bodies("/app/serveRole/findList").back(), (Json { { "page", 2 }, { "size", 20 }, { "data", Json::object() } }));

    // The cells' time texts, tags and pictures.
    server.reply("POST", "/app/serveRole/findList", pageReply(Json::array({ post(1, 1, "2027-01-09"), post(2, 2, ""), post(3, 7, "x") })));
    // The notification makes the list load again, and the three posts replace the 20 rows. They
    // cover a single date with an unused end, a range without an end, and 7, a time kind with no
    // text.
    core::NotificationCenter::defaultCenter().post("addNewTeachingList");
    waitForReplies();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    table.setContentOffset({ 0, 0 }); // back from the load-more scroll
    table.layoutIfNeeded();
    auto cells = table.visibleCells();
    // Two visible cells are enough here, as the third may lie below the edge on a short screen; it
    // is scrolled to further down.
    ASSERT_GE(cells.size(), 2u);
    auto* single = dynamic_cast<FNTheContentPostCell*>(cells[0]);
    auto* rangeWithoutEnd = dynamic_cast<FNTheContentPostCell*>(cells[1]);
    ASSERT_TRUE(single && rangeWithoutEnd);
    EXPECT_EQ(partNamed<ui::Label>(*single, "timeLabel").text(), "2027-01-05");
    EXPECT_EQ(partNamed<ui::Label>(*rangeWithoutEnd, "timeLabel").text(), "2027-01-05") << "a range without its end shows the start";
    EXPECT_EQ(partNamed(*single, "typeView").subviews().size(), 2u);
    ASSERT_EQ(partNamed(*single, "imgContentView").subviews().size(), 3u);
    // Pictures are 90 wide and 12 apart, so the third starts at 2 * 102 = 204.
    EXPECT_EQ(partNamed(*single, "imgContentView").subviews()[2]->frame(), ui::Rect(204, 0, 90, 90));

    // Details from the cell, mode 0.
    server.reply("POST", "/app/serveRole/findDetail", jsonReply(200, "成功", Json { { "id", 2 }, { "title", "帖子2" } }));
    // The first row's post has id 1, while the reply above carries id 2. The itemId of 1 therefore
    // shows that the details take their id from the cell and not from the answer.
    press(*table.visibleCells()[0], "detailsButton");
    app.settle();
    auto* details = dynamic_cast<FNTheContentPostDetailsVC*>(top());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->itemId, 1);
    EXPECT_EQ(details->type, 0);
    waitForReplies();
    navigation->popViewController(false);
    app.settle();

    // A delete goes at once; the only post gone, the list shows its empty view.
    table.setContentOffset({ 0, table.maximumOffsetY() });
    // Layout has to run after the offset changes, so that visibleCells matches the new position
    // and its last cell is post 3.
    table.layoutIfNeeded();
    auto* other = dynamic_cast<FNTheContentPostCell*>(table.visibleCells().back());
    ASSERT_TRUE(other);
    EXPECT_EQ(partNamed<ui::Label>(*other, "titleLabel").text(), "帖子3");
    // A refused delete shows the server's message and keeps all three rows. The same cell can then
    // be pressed again for the attempt that succeeds.
    server.reply("POST", "/app/serveRole/deleted", jsonReply(500, "删除失败"));
    press(*other, "deleteButton");
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("删除失败"));
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    server.reply("POST", "/app/serveRole/deleted", jsonReply(200, "删除成功"));
    // Set before the press, because a successful delete asks for page 1 again straight away. This
    // empty page is what brings the table to 0 rows and its empty view.
    server.reply("POST", "/app/serveRole/findList", pageReply(Json::array()));
    press(*other, "deleteButton");
    waitForReplies();
    EXPECT_EQ(bodies("/app/serveRole/deleted").back(), (Json { { "id", 3 } }));
    EXPECT_EQ(bodies("/app/serveRole/findList").back()["page"], 1);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_TRUE(showsEmptyView(table));
}

// A cell reused for a post with less (no tags, no pictures, no resorts, another time kind) shows
// nothing of the post it showed before.
TEST_F(Talent, AReusedCellKeepsNothingOfTheOldPost)
{
    // The rich post fills each part that is checked; the bare one has empty or absent values for
    // them and a time kind without text. Showing rich first and bare second in one cell copies
    // what a table does when it reuses a cell.
    Json rich = post(1, 1, "");
    rich["listVOS"] = Json::array({ { { "name", "万龙" } } });
    Json bare { { "id", 2 }, { "title", "空帖" }, { "type", "" }, { "typeTime", 7 }, { "startTime", "2027-01-05" }, { "url", "" } };

    FNTheContentPostCell own;
    // The cell is made by hand and not by a table, so its set-up call has to be made here before a
    // model is set.
    own.awakeFromNib();
    own.setModel(FNExpertInfoModel::fromJson(rich));
    // These ASSERTs matter as much as the checks after them: if the rich post had shown nothing,
    // the empty views later would prove nothing.
    ASSERT_EQ(partNamed<ui::View>(own, "typeView").subviews().size(), 2u);
    ASSERT_EQ(partNamed<ui::View>(own, "imgContentView").subviews().size(), 3u);
    ASSERT_EQ(partNamed<ui::Label>(own, "timeLabel").text(), "2027-01-05");
    own.setModel(FNExpertInfoModel::fromJson(bare));
    EXPECT_TRUE(partNamed<ui::View>(own, "typeView").subviews().empty());
    EXPECT_TRUE(partNamed<ui::View>(own, "imgContentView").subviews().empty());
    EXPECT_EQ(partNamed<ui::Label>(own, "timeLabel").text(), "");

    // The profile's posts carry the time kind as text, as in the profile test below, so the two
    // posts are changed before they go through the other model.
    rich["typeTime"] = "1";
    bare["typeTime"] = "7";
    FNSkiingPersonalDetailsCell profile;
    profile.awakeFromNib();
    profile.setModel(FNTalentCenterInfoModel::fromJson(rich));
    ASSERT_EQ(partNamed<ui::View>(profile, "typeView").subviews().size(), 2u);
    ASSERT_EQ(partNamed<ui::View>(profile, "snowView").subviews().size(), 1u);
    // One subview and not three: this cell puts its pictures inside a single scrolling strip.
    ASSERT_EQ(partNamed<ui::View>(profile, "pictureView").subviews().size(), 1u);
    ASSERT_EQ(partNamed<ui::Label>(profile, "timeLabel").text(), "2027-01-05");
    profile.setModel(FNTalentCenterInfoModel::fromJson(bare));
    EXPECT_TRUE(partNamed<ui::View>(profile, "typeView").subviews().empty());
    EXPECT_TRUE(partNamed<ui::View>(profile, "snowView").subviews().empty());
    EXPECT_TRUE(partNamed<ui::View>(profile, "pictureView").subviews().empty());
    EXPECT_EQ(partNamed<ui::Label>(profile, "timeLabel").text(), "");
}

TEST_F(Talent, DetailsInBothModes)
{
    const Json detail { { "id", 301 }, { "userUid", "10003" }, { "title", "周末崇礼陪滑" }, { "type", "1,3" }, { "typeTime", 2 },
        { "startTime", "2027-01-09" }, { "endTime", "" }, { "maxNumber", 3 }, { "phone", "13700003333" }, { "url", "u1,u2,u3" },
        { "listVOS", Json::array({ { { "name", "万龙" } }, { { "name", "云顶滑雪公园" } } }) } };
    // All four cases below get this same detail, so the differences between them come from the
    // item handed to the screen, which carries the sex.
    server.reply("POST", "/app/serveRole/findDetail", jsonReply(200, "成功", detail));
    struct Case {
        // "1" and "2" have a picture each. Another value or a JSON null has none, and the image
        // view must then stay empty.
        Json sex;
        const char* image;
    } cases[] = { { "1", "nan" }, { "2", "nv" }, { "3", nullptr }, { nullptr, nullptr } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sex.dump());
        Json item { { "id", 301 }, { "userUid", "10003" }, { "sex", c.sex } };
        // Mode 1 takes the post id from the model handed over, which is why 301 is requested
        // although itemId isn't set. The item has no user name, so that label is expected to be
        // empty.
        auto details = open<FNTheContentPostDetailsVC>([&](FNTheContentPostDetailsVC& d) {
            d.type = 1;
            d.tmodel = FNCoachTalentInfoModel::fromJson(item);
        });
        waitForReplies();
        EXPECT_EQ(partNamed(*details, "headerView").frame().height(), 62);
        EXPECT_EQ(partNamed<ui::Label>(*details, "userName").text(), "");
        auto image = partNamed<ui::ImageView>(*details, "userGenderImg").image();
        EXPECT_EQ(image ? image->name() : std::string(), c.image ? c.image : "");
        EXPECT_EQ(bodies("/app/serveRole/findDetail").back(), (Json { { "id", 301 } }));
    }
    // The screen of the last case is still on top and serves for the checks of the loaded detail.
    // Its range has no end, so the time label shows the start alone.
    auto& details = *dynamic_cast<FNTheContentPostDetailsVC*>(top());
    EXPECT_EQ(partNamed<ui::Label>(details, "timeLabel").text(), "2027-01-09");
    EXPECT_EQ(partNamed<ui::Label>(details, "maxPerson").text(), "3");
    auto& snowView = partNamed(details, "snowView");
    ASSERT_EQ(snowView.subviews().size(), 2u);
    // Each resort name is as wide as its text, with 10 points between names, so the second starts
    // at the measured width of the first plus 10.
    EXPECT_EQ(snowView.subviews()[1]->frame().x(), ui::TextMetrics::measure("万龙", ui::Font::system(15, ui::FontWeight::Medium), 0).width + 10);
    auto* scrollView = findViewNamed<ui::ScrollView>(*details.view(), "pictureScroll");
    auto* pageControl = findViewNamed<ui::PageControl>(*details.view(), "pageControl");
    ASSERT_TRUE(scrollView && pageControl);
    // One picture page is the screen width less 30. At a width of 375 that is 345, the three pages
    // together are 1035, and the page control, 150 wide and centred, starts at 112.5.
    const double width = ui::Screen::main().width - 30;
    EXPECT_EQ(scrollView->contentSize().width, width * 3);
    EXPECT_EQ(pageControl->numberOfPages(), 3);
    EXPECT_EQ(pageControl->frame(), ui::Rect((ui::Screen::main().width - 150) / 2, 184, 150, 20));
    scrollView->setContentOffset({ width / 2, 0 });
    EXPECT_EQ(pageControl->currentPage(), 0) << "half a page still shows the first dot";
    scrollView->setContentOffset({ width, 0 });
    EXPECT_EQ(pageControl->currentPage(), 1);

    // The header leads to the poster's profile.
    server.reply("POST", "/app/userPersonaInfo/findOneTalent", jsonReply(200, "成功", Json::object()));
    // The profile sends both requests as soon as it opens with a user id, so the replies have to
    // be in place before the tap on the header.
    server.reply("POST", "/app/serveRole/findListAll", pageReply(Json::array()));
    ASSERT_TRUE(driver.tap("#headerView"));
    app.settle();
    auto* profile = dynamic_cast<FNSkiingPersonalDetailsVC*>(top());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userUid, "10003");
    waitForReplies();

    // Mode 0 hides the header; a refusal fills nothing.
    server.reply("POST", "/app/serveRole/findDetail", jsonReply(500, "内容不存在"));
    // `type` is left at its default here, which is mode 0, and the post is named by itemId. After
    // the refusal the message is shown and no picture scroller is built.
    auto plain = open<FNTheContentPostDetailsVC>([](FNTheContentPostDetailsVC& d) { d.itemId = 7; });
    waitForReplies();
    EXPECT_EQ(partNamed(*plain, "headerView").frame().height(), 0);
    EXPECT_EQ(bodies("/app/serveRole/findDetail").back(), (Json { { "id", 7 } }));
    EXPECT_TRUE(driver.showsToast("内容不存在"));
    EXPECT_FALSE(findViewNamed<ui::ScrollView>(*plain->view(), "pictureScroll"));
}

TEST_F(Talent, TheProfile)
{
    auto nobody = open<FNSkiingPersonalDetailsVC>();
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/userPersonaInfo/findOneTalent").empty()) << "no user id, no request";
    EXPECT_TRUE(server.requests("/app/serveRole/findListAll").empty());

    // The sex is a number here and a text in the details test; both have to lead to the same
    // picture. The role types "1,3" give two tags at the usual step of 53.
    server.reply("POST", "/app/userPersonaInfo/findOneTalent",
        jsonReply(200, "成功", Json { { "name", "冰雪奇缘" }, { "sex", 2 }, { "roleType", "1,3" }, { "signature", "周末常驻崇礼" } }));
    // Names 30, 40 and 50 points wide in the chips' font (15 medium: two, "ab…" and so on).
    const Json resorts = Json::array({ { { "name", "两字" } }, { { "name", "" } }, { { "name", "ab两字" } }, { { "name", "abcd两字" } } });
    // The range has an empty start, so the cell shows just its end. One of the four resort names
    // is empty and must not leave a chip or a gap behind.
    server.reply("POST", "/app/serveRole/findListAll",
        pageReply(Json::array({ { { "id", 5 }, { "title", "拼车" }, { "typeTime", "2" }, { "startTime", "" }, { "endTime", "2027-01-16" },
            { "type", "2" }, { "listVOS", resorts }, { "url", "p1,p2,p3,p4,p5,p6,p7,p8,p9,p10,p11,p12" } } })));
    auto profile = open<FNSkiingPersonalDetailsVC>([](FNSkiingPersonalDetailsVC& p) { p.userUid = "10003"; });
    waitForReplies();
    EXPECT_EQ(bodies("/app/userPersonaInfo/findOneTalent").back(), (Json { { "userUid", "10003" } }));
    EXPECT_EQ(bodies("/app/serveRole/findListAll").back(), (Json { { "page", 1 }, { "size", 20 }, { "data", { { "userUid", "10003" } } } }));
    EXPECT_EQ(profile->title(), "冰雪奇缘");
    EXPECT_EQ(partNamed<ui::ImageView>(*profile, "genderImg").image()->name(), "nv");
    ASSERT_EQ(partNamed(*profile, "typeContentView").subviews().size(), 2u);
    EXPECT_EQ(partNamed(*profile, "typeContentView").subviews()[1]->frame().x(), 53);
    EXPECT_EQ(partNamed<ui::Label>(*profile, "userSignature").text(), "周末常驻崇礼");
    auto& more = partNamed<ui::Button>(*profile, "personDetaillsBtn");
    more.layoutIfNeeded();
    EXPECT_GE(more.imageView().frame().x(), more.titleLabel().frame().maxX()) << "the arrow after 详情, not over it";

    auto& table = partNamed<ui::TableView>(*profile, "tableview");
    auto* cell = dynamic_cast<FNSkiingPersonalDetailsCell*>(table.visibleCells().at(0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(partNamed<ui::Label>(*cell, "timeLabel").text(), "2027-01-16");
    const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
    auto& chips = partNamed(*cell, "snowView");
    ASSERT_EQ(chips.subviews().size(), 3u) << "names that are empty are skipped";
    // `x` follows the row from chip to chip. A chip is its text plus 24 wide, with 10 to the next:
    // texts of 30, 40 and 50 give chips at 0, 64 and 138 with widths of 54, 64 and 74.
    double x = 0;
    for (const auto& chip : chips.subviews()) {
        const double text = ui::TextMetrics::measure(dynamic_cast<ui::Button*>(chip.get())->currentTitle(), font, 0).width;
        EXPECT_EQ(chip->frame(), ui::Rect(x, 0, text + 24, 37));
        x += text + 24 + 10;
    }
    auto* strip = dynamic_cast<ui::ScrollView*>(partNamed(*cell, "pictureView").subviews().at(0).get());
    ASSERT_TRUE(strip);
    // Each of the 12 pictures takes 102, including the gap after the last one, so the strip is
    // 1224 wide.
    EXPECT_EQ(strip->contentSize().width, 102 * 12);

    server.reply("POST", "/app/serveRole/findDetail", jsonReply(200, "成功", Json::object()));
    // The row is selected through the table's delegate method. The detail reply is an empty
    // object, so the id 5 can only have come from the row.
    profile->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, 0));
    app.settle();
    auto* details = dynamic_cast<FNTheContentPostDetailsVC*>(top());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->itemId, 5);
    waitForReplies();
}

TEST_F(Talent, TheSkiAssistCentreOpensATalentPostFromItsList)
{
    // This local object hides the helper function of the same name for the rest of the test.
    Json post { { "id", 301 }, { "userUid", "10003" }, { "userName", "冰雪奇缘" }, { "sex", "2" }, { "title", "周末崇礼陪滑" }, { "type", "1,3" },
        { "typeTime", "2" }, { "startTime", "2027-01-09" }, { "endTime", "2027-01-10" }, { "snowResortsId", "3" } };
    // The centre's two lists come from different paths. This one is empty, so the row selected
    // below has to belong to the talent posts that the tap on 滑雪达人 brings up.
    server.reply("POST", "/app/userPersonaInfo/findList", jsonReply(200, "成功", Json { { "list", Json::array() } }));
    server.reply("POST", "/app/serveRole/findListServeRole", jsonReply(200, "成功", Json { { "list", Json::array({ post }) } }));
    server.reply("POST", "/app/serveRole/findDetail", jsonReply(200, "成功", Json { { "id", 301 }, { "userUid", "10003" } }));
    auto centre = open<FNAidCenterVC>();
    waitForReplies();
    ASSERT_TRUE(driver.tap("滑雪达人"));
    waitForReplies();
    ASSERT_TRUE(driver.selectRow("#tableview", 0, 0));
    app.settle();
    auto* details = dynamic_cast<FNTheContentPostDetailsVC*>(top());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->type, 1);
    // The detail reply has no user name, so the name found here shows that the row's own model was
    // handed over, which mode 1 needs for its header.
    EXPECT_EQ(details->tmodel.itemId, 301);
    EXPECT_EQ(details->tmodel.userName, "冰雪奇缘");
    waitForReplies();
}

}
