// The course record and its price texts, the calendar helper, and the course form (new and
// edit) against a loopback app server with an object store.
#include "../CoachViews.h"
#include "ListsFixture.h"

#include "firna/assist/FNCourseDetailModels.h"
#include "firna/coach/courses/FNCalendarManager.h"
#include "firna/coach/courses/FNMyServiceVC.h"
#include "firna/coach/courses/FNPublishingServiceVC.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/calendar/EventStore.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include "Replies.h"
#include <thread>

using testing_support::jsonReply;

namespace {

using core::Json;

// The text must hold both day and time in this pattern, because the result is dereferenced
// unchecked. Callers that need only one half fill in the other, as in "2027-01-01 09:00" for a
// slot or "2027-01-05 08:00" for a day.
double at(const std::string& text)
{
    return *core::DateFormatter("yyyy-MM-dd HH:mm").dateFromString(text);
}

// Reads the store without disturbing a test's permission state. It waits for writes in progress,
// grants access for the read alone, then restores the former status. The restore matters where a
// test reads while the user is still undecided and answers the prompt afterwards.
std::vector<calendar::Event> storedEvents()
{
    calendar::device::waitIdle();
    auto status = calendar::EventStore::authorizationStatusForEntityType(calendar::EntityType::Event);
    calendar::device::setAuthorizationStatus(calendar::AuthorizationStatus::Authorized);
    auto events = calendar::EventStore().events();
    calendar::device::setAuthorizationStatus(status);
    return events;
}

// --- The record and its prices

TEST(CourseRecord, ReadsTheServersCourse)
{
    // Sent on purpose in the server's loose forms: whole numbers as doubles, a day with slashes,
    // times with and without seconds, an unknown key and no "content". Reading must accept all of
    // it.
    const Json data { { "id", 7.0 }, { "userUid", "10001" }, { "snowResortsId", "3,17" }, { "url", "a,b" }, { "maxNumber", 4.0 },
        { "title", "单板" }, { "price", 1999.0 }, { "startTime", "2027/01/05" }, { "endTime", "2027-01-07" },
        { "dateTimesVOList", Json::array({ { { "startTime", "09:00" }, { "endTime", "11:00:00" } } }) },
        { "listVOS", Json::array({ { { "name", "万龙" } }, { { "name", "北大湖" } } }) }, { "extra", true } };
    auto course = FNUserServiceInfoModel::fromJson(data);
    EXPECT_EQ(course.itemId, 7);
    EXPECT_EQ(course.priceFen(), 1999);
    // A fraction of a fen is rounded once, as the course details round it.
    for (const auto& [sent, fen] : { std::pair { 1.5, 2 }, std::pair { 1.49, 1 }, std::pair { 1999.9999, 2000 } }) {
        // Only the price of the copy changes. 1.5 becomes 2, 1.49 becomes 1 and 1999.9999 becomes
        // 2000.
        Json priced = data;
        priced["price"] = sent;
        EXPECT_EQ(FNUserServiceInfoModel::fromJson(priced).priceFen(), fen) << sent;
        // Both models read the same record, so they must round alike; otherwise one course would
        // show two prices on two screens.
        EXPECT_EQ(FNUserServiceInfoModel::fromJson(priced).priceFen(), FNFenFromNumber(FNCourseDetailModel::fromJson(priced).price));
    }
    EXPECT_EQ(course.maxNumber, 4);
    ASSERT_EQ(course.dateTimesVOList.size(), 1u);
    EXPECT_EQ(course.dateTimesVOList[0].startTime, "09:00");
    ASSERT_EQ(course.listVOS.size(), 2u);
    EXPECT_EQ(course.listVOS[1].name, "北大湖");
    // The record has no "content" key, and the field is then an empty string.
    EXPECT_TRUE(course.content.empty());

    auto page = FNUserServiceListModel::fromJson(Json { { "pages", 3 }, { "size", 20 }, { "list", Json::array({ data, data }) } });
    EXPECT_EQ(page.list.size(), 2u);
}

TEST(CourseRecord, PriceTexts)
{
    // Prices are whole fen and are shown in yuan with two decimals: 150 gives 1.50. Zero can be
    // shown, although the form refuses it as typed input.
    const std::pair<int64_t, const char*> shown[] = { { 0, "¥0.00" }, { 150, "¥1.50" }, { 1999, "¥19.99" }, { 12345, "¥123.45" } };
    for (const auto& [fen, text] : shown)
        EXPECT_EQ(FNPriceText(fen), text);
    // The field text leaves out the currency sign, because FNFenFromYuanText has to read it back
    // when an edited course is saved.
    EXPECT_EQ(FNPriceFieldText(1999), "19.99");

    // Accepted are digits with at most two decimals, and the leading zero may be missing. One
    // decimal counts tens of fen, so "0.5" is 50. Signs, exponents, spaces, a bare trailing point
    // and zero amounts are refused. Twenty nines do not fit in 64 bits and must be refused too,
    // not wrapped round.
    const std::pair<const char*, std::optional<int64_t>> typed[] = {
        { "19.99", 1999 },
        { "0.5", 50 },
        { ".5", 50 },
        { "12", 1200 },
        { "0.01", 1 },
        { "100.10", 10010 },
        { "", std::nullopt },
        { "abc", std::nullopt },
        { "12.345", std::nullopt },
        { "0", std::nullopt },
        { "0.00", std::nullopt },
        { "-1", std::nullopt },
        { "1e3", std::nullopt },
        { " 5", std::nullopt },
        { "5 ", std::nullopt },
        { "12.", std::nullopt },
        { ".", std::nullopt },
        { "99999999999999999999", std::nullopt },
    };
    for (const auto& [text, fen] : typed)
        EXPECT_EQ(FNFenFromYuanText(text), fen) << '"' << text << '"';
}

// --- The calendar helper

class CalendarHelper : public ::testing::Test {
protected:
    // The permission state belongs to the simulated device and not to the fixture, so it is reset
    // before and after each test.
    void SetUp() override { calendar::device::resetAuthorization(); }
    void TearDown() override
    {
        // Waiting comes first, so that no calendar write is still running when the permission is
        // reset and the fixture's data directory goes away.
        calendar::device::waitIdle();
        calendar::device::resetAuthorization();
    }
    void create(const std::string& title = "单板入门")
    {
        // Start and end are fixed numbers, so the stored event can be compared exactly. The wait
        // afterwards lets callers read the log and the store at once.
        FNCalendarManager::calendarManager().createEventWithTitle(title, 1'800'000'000, 1'800'007'200);
        calendar::device::waitIdle();
    }
    storage::ScopedDataDirectory data;
    core::LogCapture log;
};

TEST_F(CalendarHelper, OneSharedInstance)
{
    // One slot for each thread, so the threads share no variable and need no lock. The slots start
    // as null, and a thread that failed to store its result would show up in the comparison.
    FNCalendarManager* seen[4] = {};
    std::vector<std::thread> threads;
    // The slot is a reference to the array element, and the lambda captures that element. It
    // therefore stays valid after the loop step that started the thread.
    for (auto*& slot : seen)
        threads.emplace_back([&slot] { slot = &FNCalendarManager::calendarManager(); });
    // The slots may be read only once every thread has been joined.
    for (auto& thread : threads)
        thread.join();
    for (auto* instance : seen)
        EXPECT_EQ(instance, &FNCalendarManager::calendarManager());
}

TEST_F(CalendarHelper, AnUndecidedUserIsAskedAndTheEventFollowsTheAnswer)
{
    // With no decision yet, create returns with the prompt open and nothing stored. The event is
    // written only after the answer.
    create();
    EXPECT_TRUE(calendar::device::accessRequestPending());
    EXPECT_TRUE(storedEvents().empty());
    calendar::device::answerAccessRequest(true);
    // The answer arrives on the calendar's own thread, which writes without the main loop.
    calendar::device::waitIdle();
    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].title, "单板入门");
    EXPECT_EQ(events[0].startDate, 1'800'000'000);
    EXPECT_EQ(events[0].endDate, 1'800'007'200);
    EXPECT_TRUE(log.contains("Event created successfully: 单板入门"));

    // This brings the undecided state back but leaves the stored event alone, which is why the
    // count after the refusal is still one.
    calendar::device::resetAuthorization();
    log.clear();
    create();
    calendar::device::answerAccessRequest(false);
    calendar::device::waitIdle();
    EXPECT_TRUE(log.contains("Calendar access denied."));
    EXPECT_EQ(storedEvents().size(), 1u);
}

TEST_F(CalendarHelper, OtherStatesOnlyLog)
{
    // Write-only access is refused here as well, like the restricted and denied states.
    for (auto status : { calendar::AuthorizationStatus::Restricted, calendar::AuthorizationStatus::Denied, calendar::AuthorizationStatus::WriteOnly }) {
        SCOPED_TRACE(calendar::authorizationName(status));
        log.clear();
        calendar::device::setAuthorizationStatus(status);
        create();
        // The whole log is compared, so a second line or a success message would fail the test as
        // well.
        EXPECT_EQ(log.lines(), std::vector<std::string> { "Calendar access is restricted or denied." });
        EXPECT_FALSE(calendar::device::accessRequestPending());
    }
    EXPECT_TRUE(storedEvents().empty());
}

TEST_F(CalendarHelper, NoCalendarOrAFailedSave)
{
    calendar::device::setAuthorizationStatus(calendar::AuthorizationStatus::Authorized);
    // The failure is armed for the next save only and must be set before create, which waits for
    // that save to finish.
    calendar::device::failNextSave("磁盘已满");
    create();
    EXPECT_EQ(log.lines(), std::vector<std::string> { "Error creating event: 磁盘已满" });

    log.clear();
    // Access is still granted here. What is missing is a calendar to write to, and that case ends
    // without a log line, unlike the failed save above.
    calendar::device::removeAllCalendars();
    create();
    EXPECT_TRUE(log.lines().empty()) << "no calendar: nothing written, nothing said";
    EXPECT_TRUE(storedEvents().empty());
}

TEST_F(CalendarHelper, TheCalendarStatusKey)
{
    EXPECT_TRUE(FNCalendarManager::calendarStatusAllowsEvents()) << "absent";
    // The value is compared as text: null, "" and "1" allow events, like an absent key. The number
    // 1 does not, since it is not the string "1".
    const std::pair<Json, bool> values[] = { { nullptr, true }, { "", true }, { "1", true }, { "0", false }, { "2", false }, { 1, false } };
    for (const auto& [value, allowed] : values) {
        LPUserDefaults::saveValue(value, "calendarStatus");
        EXPECT_EQ(FNCalendarManager::calendarStatusAllowsEvents(), allowed) << value.dump();
    }
    // The key is taken away again because the publishing tests start from an absent key, which
    // allows events.
    LPUserDefaults::removeValueWithKey("calendarStatus");
}

// --- The course form

class CourseForm : public ListsScreenTest {
protected:
    // Access starts as granted, so a publish writes its events without a prompt. A test that needs
    // the prompt resets the authorization itself.
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        calendar::device::resetAuthorization();
        calendar::device::setAuthorizationStatus(calendar::AuthorizationStatus::Authorized);
        // The order matters, because pickResort picks by position: index 0 is resort 3, index 1 is
        // resort 17, and 2 to 7 are resorts 20 to 25. The last six have long names, so that their
        // chips need more than one row.
        server.reply("POST", "/app/snowResorts/find",
            pageReply(Json::array({ { { "id", "3" }, { "name", "万龙滑雪场" } }, { { "id", "17" }, { "name", "北大湖滑雪场" } },
                { { "id", "20" }, { "name", "一个名字很长的滑雪场" } }, { { "id", "21" }, { "name", "一个名字很长的滑雪场" } },
                { { "id", "22" }, { "name", "一个名字很长的滑雪场" } }, { { "id", "23" }, { "name", "一个名字很长的滑雪场" } },
                { { "id", "24" }, { "name", "一个名字很长的滑雪场" } }, { { "id", "25" }, { "name", "一个名字很长的滑雪场" } } })));
        // The services screen below the form asks for its first lists.
        server.reply("POST", "/app/serveRole/find", pageReply(Json::array()));
        server.reply("POST", "/app/serveOrder/find", pageReply(Json::array()));
        // Counts the notices that tell the services list to load again. A successful publish, edit
        // or delete should raise it by one, and a refused one should leave it alone.
        updates = core::NotificationCenter::defaultCenter().addObserver("updateSerViceListData", [this](const core::Notification&) { ++updated; });
    }
    void TearDown() override
    {
        // Calendar work has to end before the permission is reset and the base fixture is taken
        // down.
        calendar::device::waitIdle();
        calendar::device::resetAuthorization();
        ListsScreenTest::TearDown();
    }

    // The form on top of a list screen, so that closing it shows.
    std::shared_ptr<FNPublishingServiceVC> openForm(int64_t type = 0, int64_t serviceId = 0)
    {
        // Type 0 opens a new form; type 1 with a service id opens an edit. Both values are set
        // before the push, because the form decides from them whether to ask for the course. On
        // return a course that was asked for has been answered.
        auto below = open<FNMyServiceVC>();
        auto form = std::make_shared<FNPublishingServiceVC>();
        form->type = type;
        form->serviceId = serviceId;
        navigation->pushViewController(form, false);
        app.settle();
        waitForReplies();
        return form;
    }
    // Types into a field of the form, scrolled so that the field shows.
    void enter(FNPublishingServiceVC& form, const std::string& field, const std::string& text)
    {
        // The old text is cleared first, so that the new text replaces it; the price field is
        // filled several times in one test. The target is either a one-line field or a text box,
        // and only the matching cast acts. A failed assertion leaves this helper but not the
        // calling test.
        auto* target = reveal(form, field);
        ASSERT_TRUE(target) << field;
        if (auto* line = dynamic_cast<ui::TextField*>(target))
            line->setText("");
        if (auto* box = dynamic_cast<ui::TextView*>(target))
            box->setText("");
        ASSERT_TRUE(driver.type(field, text));
    }
    // Scrolls the form so that the part "#ID" shows.
    ui::View* reveal(FNPublishingServiceVC& form, const std::string& selector)
    {
        // The driver's selector starts with "#", and the view's identifier does not, so the first
        // character is dropped.
        auto* target = partNamed<ui::ScrollView>(form, "formScroll").viewWithIdentifier(selector.substr(1));
        if (!target)
            return nullptr;
        const double top = target->convertRectTo(target->bounds(), &partNamed<ui::ScrollView>(form, "formScroll")).y();
        // Puts the part 100 below the top of the form, within the scroll range: a part at 60 gives
        // offset 0, and one near the end stops at the maximum offset.
        partNamed<ui::ScrollView>(form, "formScroll").setContentOffset({ 0, std::clamp(top - 100, 0.0, partNamed<ui::ScrollView>(form, "formScroll").maximumOffsetY()) });
        return target;
    }
    static photopicker::PhotoModel photo(const ui::Color& colour)
    {
        // A picture with only a thumbnail set and no stored url, so the form treats it as new and
        // uploads it.
        photopicker::PhotoModel model;
        model.thumbPhoto = ui::Image::withColor(colour, { 40, 40 });
        return model;
    }
    // Opens the resort picker from `button` (the form scrolled so that it shows) and picks the
    // resort it lists at `index`.
    void pickResort(FNPublishingServiceVC& form, const std::string& button, long index)
    {
        // Here `button` is the bare identifier, without "#". The clamping is the same as in
        // reveal.
        auto& scroll = partNamed<ui::ScrollView>(form, "formScroll");
        auto& opener = partNamed<ui::Button>(form, button);
        const double top = opener.convertRectTo(opener.bounds(), &scroll).y();
        scroll.setContentOffset({ 0, std::clamp(top - 100, 0.0, scroll.maximumOffsetY()) });
        press(form, button);
        waitForReplies();
        // The index is the position in the resort list that SetUp registered, not the id of the
        // resort.
        ASSERT_TRUE(driver.selectItem("#CollectionView", 0, index));
        app.settle();
    }
    // Everything a publish needs, on one day with the given slots ("09:00-11:00").
    void fill(FNPublishingServiceVC& form, const std::vector<std::pair<std::string, std::string>>& slots = { { "09:00", "11:00" } },
        const std::string& firstDay = "2027-01-05", const std::string& lastDay = "2027-01-05")
    {
        // Each part is filled in with a valid value, so a test can spoil or extend just the one it
        // is about. Days are given at 08:00, and only the day counts.
        enter(form, "#titleField", "单板入门");
        enter(form, "#contentView", "三天掌握基础");
        partNamed<photopicker::PhotoView>(form, "photoView").addModels({ photo(ui::Color::black()), photo(ui::Color::whiteColor()) });
        pickResort(form, "resortButton", 0);
        enter(form, "#priceField", "19.99");
        pickDate(driver, form, "startDate", at(firstDay + " 08:00"));
        pickDate(driver, form, "endDate", at(lastDay + " 08:00"));
        for (size_t i = 0; i < slots.size(); ++i) {
            // The first slot uses the row a new form already has. For each further slot the add
            // button of the current last row is pressed, and its tag is read again each time
            // because adding a row changes which one is last.
            if (i > 0)
                press(form, "slotAdd" + std::to_string(form.testView().slotRows.back().tag));
            // The button names are taken from the rows themselves, since the tags no longer start
            // at 1001 after a row was removed. The day in the date is a filler; only the time goes
            // into the slot.
            pickDate(driver, form, form.testView().slotRows[i].startButton->identifier(), at("2027-01-01 " + slots[i].first));
            pickDate(driver, form, form.testView().slotRows[i].endButton->identifier(), at("2027-01-01 " + slots[i].second));
        }
        enter(form, "#maxNumberField", "4");
    }
    void save(FNPublishingServiceVC& form)
    {
        // Two waits are needed: the first covers the upload and the request, the second the
        // calendar, which writes on its own thread.
        press(form, "saveButton");
        waitForReplies();
        calendar::device::waitIdle();
    }
    // Positions in the order of the rows, so one comparison checks both the spacing and the order.
    std::vector<double> rowYs(const FNPublishingServiceVC& form) const
    {
        std::vector<double> ys;
        for (const auto& row : form.testView().slotRows)
            ys.push_back(row.view->frame().y());
        return ys;
    }
    std::vector<int> rowTags(const FNPublishingServiceVC& form) const
    {
        std::vector<int> tags;
        for (const auto& row : form.testView().slotRows)
            tags.push_back(row.tag);
        return tags;
    }

    int updated = 0;
    core::ObserverToken updates;
};

TEST_F(CourseForm, TheServicesScreenOpensANewForm)
{
    auto services = open<FNMyServiceVC>();
    waitForReplies();
    ASSERT_TRUE(driver.tap("#publishButton"));
    app.settle();
    auto* form = dynamic_cast<FNPublishingServiceVC*>(top());
    ASSERT_TRUE(form);
    waitForReplies();
    EXPECT_EQ(form->title(), "发布服务");
    EXPECT_TRUE(partNamed<ui::Button>(*form, "deleteButton").isHidden());
    // A new form starts with one slot row, tagged 1001 and placed at 10. Further rows count on
    // from there.
    EXPECT_EQ(rowTags(*form), std::vector<int> { 1001 });
    EXPECT_EQ(rowYs(*form), std::vector<double> { 10 });
    EXPECT_EQ(form->testView().slotRows[0].startButton->currentTitle(), "请选择");
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), "请选择");
    EXPECT_EQ(partNamed<photopicker::PhotoView>(*form, "photoView").manager()->type(), photopicker::SelectType::Photo) << "photos only";
    EXPECT_EQ(partNamed<photopicker::PhotoView>(*form, "photoView").manager()->photoMaxNum, 9u);
    EXPECT_TRUE(partNamed<photopicker::PhotoView>(*form, "photoView").offersCamera);
    const double W = ui::Screen::main().width;
    // The photo grid leaves 8 percent of the width free, rounded up: at 375 that is 375 - 30 =
    // 345.
    EXPECT_EQ(partNamed<photopicker::PhotoView>(*form, "photoView").frame().width(), W - std::ceil(0.08 * W));
    // Only an edit loads a course, so a new form must not ask for one.
    EXPECT_TRUE(server.requests("/app/serveRole/findOne").empty());
}

TEST_F(CourseForm, TheChecksRunInOrderBeforeAnyUpload)
{
    auto form = openForm();
    // The steps build on each other. Each mends one fault and leaves the rest, so the next toast
    // shows which check comes after it. Where the same toast repeats, the new value is still
    // wrong: "12.345" has too many decimals, and a slot ending at its own start, 09:00, is empty.
    struct Step {
        std::function<void()> fix; // mends the previous step's fault
        const char* toast;
    } steps[] = {
        { [] {}, "请输入服务标题" },
        { [&] { enter(*form, "#titleField", "单板入门"); }, "请输入服务内容" },
        { [&] { enter(*form, "#contentView", "三天掌握基础"); }, "请添加图片" },
        { [&] { partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ photo(ui::Color::black()) }); }, "请添加雪场" },
        { [&] { pickResort(*form, "resortButton", 0); }, "请设置价格" },
        { [&] { enter(*form, "#priceField", "abc"); }, "请设置价格" },
        { [&] { enter(*form, "#priceField", "12.345"); }, "请设置价格" },
        { [&] { enter(*form, "#priceField", "0"); }, "请设置价格" },
        { [&] { enter(*form, "#priceField", "0.5"); }, "请设置提供服务的日期" },
        { [&] { pickDate(driver, *form, "startDate", at("2027-01-05 08:00")); }, "请设置提供服务的日期" },
        { [&] { pickDate(driver, *form, "endDate", at("2027-01-06 08:00")); }, "请设置提供服务的时段" },
        { [&] { pickDate(driver, *form, form->testView().slotRows[0].startButton->identifier(), at("2027-01-01 09:00")); }, "请设置提供服务的时段" },
        { [&] { pickDate(driver, *form, form->testView().slotRows[0].endButton->identifier(), at("2027-01-01 09:00")); }, "请设置提供服务的时段" },
        { [&] { pickDate(driver, *form, form->testView().slotRows[0].endButton->identifier(), at("2027-01-01 11:30")); }, "请设置最大人数" },
        { [&] { enter(*form, "#maxNumberField", "0"); }, "请设置最大人数" },
        { [&] { enter(*form, "#maxNumberField", "人"); }, "请设置最大人数" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.toast);
        // The toast of the previous step has to be gone first. Several steps expect the same text,
        // and an old toast would let them pass without a new check.
        app.advance(1.5);
        step.fix();
        press(*form, "saveButton");
        waitForReplies();
        EXPECT_TRUE(driver.showsToast(step.toast));
    }
    // A picture is in the form from the fourth step on, so an upload started before the later
    // checks would show here.
    EXPECT_TRUE(server.objectPaths().empty()) << "a refused form uploads nothing";
    EXPECT_TRUE(server.requests("/app/serveRole/insert").empty());
}

TEST_F(CourseForm, SlotRowsAddAndRemove)
{
    auto form = openForm();
    // With a single row left the remove button has no effect, so the form keeps at least one slot
    // to fill in.
    press(*form, "slotRemove" + std::to_string(form->testView().slotRows[0].tag));
    app.settle();
    EXPECT_EQ(rowTags(*form), std::vector<int> { 1001 }) << "the last row stays";

    // Both presses go to the first row, yet the new rows join at the end with the next free tags.
    press(*form, "slotAdd" + std::to_string(form->testView().slotRows[0].tag));
    press(*form, "slotAdd" + std::to_string(form->testView().slotRows[0].tag));
    EXPECT_EQ(rowTags(*form), (std::vector<int> { 1001, 1002, 1003 }));
    // Rows are 48 apart, starting at 10, and the container is 48 for each row: three rows give
    // 144, two give 96.
    EXPECT_EQ(rowYs(*form), (std::vector<double> { 10, 58, 106 }));
    EXPECT_EQ(form->testView().timeContainerHeight, 144);

    // A real tap needs the button on screen, so the form is scrolled to its end first.
    partNamed<ui::ScrollView>(*form, "formScroll").setContentOffset({ 0, partNamed<ui::ScrollView>(*form, "formScroll").maximumOffsetY() });
    ASSERT_TRUE(driver.tap("#slotRemove1001"));
    app.settle();
    // The rows below the removed one move up but keep their tags. The next row added gets 1004 and
    // not the freed 1001, so button names built from tags stay unique.
    EXPECT_EQ(rowTags(*form), (std::vector<int> { 1002, 1003 }));
    EXPECT_EQ(rowYs(*form), (std::vector<double> { 10, 58 }));
    EXPECT_EQ(form->testView().timeContainerHeight, 96);
    ASSERT_TRUE(driver.tap("#slotAdd1003"));
    EXPECT_EQ(rowTags(*form), (std::vector<int> { 1002, 1003, 1004 }));
    EXPECT_EQ(rowYs(*form), (std::vector<double> { 10, 58, 106 }));

    // Untouched rows are dropped; a row set on one side only stops the save.
    fill(*form);
    // Now the first row is complete, the second has a start only and the third is untouched. The
    // half-set row is what stops the save.
    pickDate(driver, *form, form->testView().slotRows[1].startButton->identifier(), at("2027-01-01 13:00"));
    app.advance(1.5);
    save(*form);
    EXPECT_TRUE(driver.showsToast("请设置提供服务的时段"));
    EXPECT_TRUE(server.requests("/app/serveRole/insert").empty());
    pickDate(driver, *form, form->testView().slotRows[1].endButton->identifier(), at("2027-01-01 15:00"));
    server.reply("POST", "/app/serveRole/insert", jsonReply(200, "发布成功"));
    save(*form);
    auto sent = bodies("/app/serveRole/insert");
    ASSERT_EQ(sent.size(), 1u);
    // Two slots are sent for three rows, since the untouched row is left out. The picked times get
    // seconds: "09:00" is sent as "09:00:00".
    EXPECT_EQ(sent[0]["dateTimeVOList"], (Json::array({ { { "startTime", "09:00:00" }, { "endTime", "11:00:00" } }, { { "startTime", "13:00:00" }, { "endTime", "15:00:00" } } })));
}

TEST_F(CourseForm, ResortChips)
{
    auto form = openForm();
    const double W = ui::Screen::main().width;
    ASSERT_TRUE(driver.tap("#resortButton"));
    app.settle();
    waitForReplies();
    auto* picker = findViewNamed<FNSnowResortsView>(*form->view(), "snowResortsView");
    ASSERT_TRUE(picker && !picker->isHidden());
    const double statusBar = W >= 375 && ui::Screen::main().height >= 812 ? 44 : 20;
    // The picker opens right under the button. The button's place is known in the form's content,
    // so the scroll offset is taken off and the height of the bars above the form is added.
    EXPECT_EQ(picker->frame().y(), partNamed<ui::Button>(*form, "resortButton").frame().maxY() - partNamed<ui::ScrollView>(*form, "formScroll").contentOffset().y + 44 + statusBar);
    EXPECT_EQ(bodies("/app/snowResorts/find").size(), 1u);
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 1));
    app.settle();
    EXPECT_TRUE(picker->isHidden());
    EXPECT_FALSE(partNamed<ui::Button>(*form, "resortButton").isSelected());
    // Index 1, resort 17, was picked above and is picked again after index 0. The ids keep the
    // order of choosing and not that of the list, and the repeat leaves two.
    pickResort(*form, "resortButton", 0);
    pickResort(*form, "resortButton", 1);
    EXPECT_EQ(form->testView().snowIdArray, (std::vector<std::string> { "17", "3" })) << "a resort already chosen adds nothing";
    ASSERT_EQ(form->testView().resortChips.size(), 2u);
    // The gap is 4 percent of the width, rounded up: 15 at a width of 375. It stands above the
    // first row, between chips and below the last row.
    const double gap = std::ceil(0.04 * W);
    auto first = form->testView().resortChips[0]->frame(), second = form->testView().resortChips[1]->frame();
    EXPECT_EQ(first.x(), 0);
    EXPECT_EQ(first.y(), gap);
    EXPECT_EQ(second.x(), first.maxX() + gap);
    EXPECT_EQ(form->testView().resortAreaHeight, gap + first.height() + gap);
    // A chip's tag is 1000 plus the id of its resort, so 17 gives 1017.
    EXPECT_EQ(form->testView().resortChips[0]->tag(), 1017);

    // A long row wraps.
    for (long index = 2; index < 8; ++index) // resorts 20 to 25
        pickResort(*form, "resortButton", index);
    // Chips must end inside the usable width, which is 345 on a 375 screen. A last chip lower than
    // the first row shows that the chips wrapped, and the area then reaches one gap below that
    // last row.
    double lastTop = 0;
    for (const auto& chip : form->testView().resortChips) {
        EXPECT_LE(chip->frame().maxX(), W - std::ceil(0.08 * W));
        lastTop = chip->frame().y();
    }
    EXPECT_GT(lastTop, gap);
    EXPECT_EQ(form->testView().resortAreaHeight, lastTop + first.height() + gap);

    // Removing: the icon is disabled at once; the last removal empties the area.
    for (int id : { 20, 21, 22, 23, 24, 25, 3 }) {
        // Resort 17 is left out here so that one chip remains: the area must first shrink back to
        // a single row. Only the removal of the last chip takes its height to 0, gaps included.
        auto* remove = driver.findAs<ui::Button>("#resortDelete" + std::to_string(id));
        ASSERT_TRUE(remove);
        remove->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        EXPECT_FALSE(remove->isEnabled());
    }
    EXPECT_EQ(form->testView().snowIdArray, std::vector<std::string> { "17" });
    EXPECT_EQ(form->testView().resortAreaHeight, gap + first.height() + gap);
    driver.findAs<ui::Button>("#resortDelete17")->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(form->testView().snowIdArray.empty());
    EXPECT_EQ(form->testView().resortAreaHeight, 0);

    // Tapping the button again, or scrolling the form, closes the picker.
    ASSERT_TRUE(driver.tap("#resortButton"));
    EXPECT_FALSE(picker->isHidden());
    ASSERT_TRUE(driver.tap("#resortButton"));
    EXPECT_TRUE(picker->isHidden());
    ASSERT_TRUE(driver.tap("#resortButton"));
    // Calls the form's scroll handler directly, in place of a drag.
    form->scrollViewWillBeginDragging(partNamed<ui::ScrollView>(*form, "formScroll"));
    EXPECT_TRUE(picker->isHidden());
    // The picker was opened many times in this test, yet the resorts were asked for once, since
    // the same view is shown again.
    EXPECT_EQ(bodies("/app/snowResorts/find").size(), 1u) << "the picker is made once";
}

// How the chips and the day and time rows look: a chip's grey stands on a white ground and its
// remove badge keeps off its name; the first box of each row lines up with the fields' margin.
TEST_F(CourseForm, ChipsShowTheirGroundAndRowsKeepTheFormsMargin)
{
    auto form = openForm();
    pickResort(*form, "resortButton", 0);
    app.settle();
    // The parts sit in different containers, so their own frames cannot be compared. Converting to
    // no view gives window coordinates, which are common to all of them and also fit the drawn
    // picture.
    auto inWindow = [](const ui::View& view) { return view.convertRectTo(view.bounds(), nullptr); };
    const double margin = inWindow(partNamed<ui::TextField>(*form, "titleField")).x();
    EXPECT_EQ(inWindow(partNamed<ui::Button>(*form, "startDate")).x(), margin);
    EXPECT_EQ(inWindow(*form->testView().slotRows.front().startButton).x(), margin);
    EXPECT_EQ(inWindow(*form->testView().resortChips.front()).x(), margin);
    // Every row ends on the right margin of the fields, or before it: the day row with its last
    // box, a slot row as wide as its container, its remove button inside it.
    const double right = inWindow(partNamed<ui::TextField>(*form, "titleField")).maxX();
    EXPECT_EQ(inWindow(partNamed<ui::View>(*form, "dateRow")).maxX(), inWindow(partNamed<ui::Button>(*form, "endDate")).maxX());
    EXPECT_LE(inWindow(partNamed<ui::View>(*form, "dateRow")).maxX(), right);
    const auto& slot = form->testView().slotRows.front();
    EXPECT_EQ(inWindow(*slot.view).maxX(), right);
    EXPECT_EQ(inWindow(partNamed<ui::View>(*form, "timeContainer")).maxX(), right);
    EXPECT_LE(inWindow(partNamed<ui::Button>(*form, "slotRemove1001")).maxX(), right);
    EXPECT_LT(inWindow(partNamed<ui::Button>(*form, "slotAdd1001")).maxX(), inWindow(partNamed<ui::Button>(*form, "slotRemove1001")).x());
    EXPECT_LE(inWindow(partNamed<ui::View>(*form, "resortArea")).maxX(), right);
    {
        // The day and time boxes are white on the form's grey, and so is the ground of "至": the
        // boxes read as boxes, "至" as the word between them.
        auto& scroll = partNamed<ui::ScrollView>(*form, "formScroll");
        // The day and slot rows are low in the form and must be on screen to be in the picture. If
        // the content is shorter than the form, the offset stays at 0.
        scroll.setContentOffset({ 0, std::max(0.0, scroll.contentSize().height - scroll.bounds().height()) });
        app.settle();
        render::Picture picture = render::draw(app.window(), 2);
        // Keeps "#" and the six colour digits, and drops anything that follows them.
        auto hex = [&](ui::Point p) { return picture.colorAt(p).hexText().substr(0, 7); };
        for (const char* box : { "startDate", "endDate", "slotStart1001", "slotEnd1001" }) {
            SCOPED_TRACE(box);
            const ui::Rect r = inWindow(partNamed<ui::Button>(*form, box));
            // Sampled close to the left edge of the box at half height.
            EXPECT_EQ(hex({ r.x() + 4, r.midY() }), "#FFFFFF");
        }
        const ui::Rect start = inWindow(*slot.startButton), end = inWindow(*slot.endButton);
        // Halfway between the two boxes but only 3 below their top, so the sample meets the ground
        // and not the strokes of the word.
        EXPECT_EQ(hex({ (start.maxX() + end.x()) / 2, start.y() + 3 }), "#F2F5F8");
        // The form goes back to the top because the chip's place is measured next, and the offset
        // worked out from it holds only for a form that is not scrolled.
        scroll.setContentOffset({ 0, 0 });
        app.settle();
    }

    ASSERT_EQ(form->testView().resortChips.size(), 1u);
    const ui::View& chip = *form->testView().resortChips.front();
    const ui::Rect box = inWindow(chip);
    // Brings the chip to about 200 below the top of the window, or leaves the form at the top if
    // the chip is higher than that. `box` is out of date afterwards, so the chip is measured again
    // before drawing.
    partNamed<ui::ScrollView>(*form, "formScroll").setContentOffset({ 0, std::max(0.0, box.y() - 200) });
    app.settle();
    const ui::Rect shown = inWindow(chip);
    render::Picture picture = render::draw(app.window(), 2);
    auto hex = [&](ui::Point p) { return picture.colorAt(p).hexText().substr(0, 7); };
    EXPECT_EQ(hex({ shown.x() + 4, shown.midY() }), "#F2F5F8") << "the chip's own grey";
    EXPECT_EQ(hex({ shown.midX(), shown.maxY() + 4 }), "#FFFFFF") << "the ground the chip stands on";
    // The name is the first child of the chip; the remove badge is looked for over its area.
    const ui::View* name = chip.subviews().front().get();
    const ui::Rect text = inWindow(*name);
    int red = 0;
    // The picture is drawn at scale 2, so steps of 0.5 point visit every pixel of the name. A
    // pixel counts as red when its red is above 0.8 and both green and blue are below 0.4.
    for (double y = text.y(); y < text.maxY(); y += 0.5)
        for (double x = text.x(); x < text.maxX(); x += 0.5) {
            const ui::Color c = picture.colorAt({ x, y });
            red += c.red > 0.8 && c.green < 0.4 && c.blue < 0.4 ? 1 : 0;
        }
    EXPECT_EQ(red, 0) << "the remove badge's red covers part of the name";
}

TEST_F(CourseForm, DaysKeepTheirOrder)
{
    auto form = openForm();
    reveal(*form, "#startDate");
    ASSERT_TRUE(driver.tap("#startDate"));
    app.settle();
    // The sheet is confirmed without turning it, so the form must take the day the sheet opened
    // with and not stay unset.
    ASSERT_TRUE(driver.tap("确定"));
    app.settle();
    const std::string today = core::DateFormatter("yyyy-MM-dd").stringFromDate(core::Clock::shared().now());
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), today) << "the sheet's day";

    pickDate(driver, *form, "startDate", at("2027-01-05 08:00"));
    // An end before the start is refused, and the button keeps its former text, here the prompt to
    // choose.
    pickDate(driver, *form, "endDate", at("2027-01-04 08:00"));
    EXPECT_TRUE(driver.showsToast("结束时间不能早于开始时间"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "endDate").currentTitle(), "请选择");
    // The limits compare days, not moments, so the different hours within 5 January do not matter.
    pickDate(driver, *form, "endDate", at("2027-01-05 23:00"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "endDate").currentTitle(), "2027-01-05") << "the same day both ways";
    pickDate(driver, *form, "startDate", at("2027-01-05 06:00"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), "2027-01-05");
    // Lets the first toast go before the opposite order is tried.
    app.advance(1.5);
    // The end is 5 January, so a start on the 6th is refused and the earlier start stays.
    pickDate(driver, *form, "startDate", at("2027-01-06 08:00"));
    EXPECT_TRUE(driver.showsToast("开始时间不能晚于结束时间"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), "2027-01-05");
    pickDate(driver, *form, "startDate", at("2020-01-01 08:00"));
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), "2020-01-01") << "days in the past are allowed";

    app.advance(1.5);
    reveal(*form, "#slotStart1001");
    ASSERT_TRUE(driver.tap("#slotStart1001"));
    app.settle();
    ASSERT_TRUE(driver.tap("确定"));
    app.settle();
    // The sheet gives hours and minutes, and the form adds ":00", whatever the seconds of the
    // clock are.
    EXPECT_EQ(form->testView().slotRows[0].startButton->currentTitle(), core::DateFormatter("HH:mm").stringFromDate(core::Clock::shared().now()) + ":00");
}

TEST_F(CourseForm, PublishingUploadsSendsWritesTheCalendarAndCloses)
{
    auto form = openForm();
    // Five days, both ends included, with two slots each: the calendar must get 5 × 2 = 10 events,
    // while the server gets one course.
    fill(*form, { { "09:00", "11:00" }, { "13:30", "15:00" } }, "2027-01-05", "2027-01-09");
    server.reply("POST", "/app/serveRole/insert", jsonReply(200, "发布成功"));
    save(*form);

    auto paths = server.objectPaths();
    ASSERT_EQ(paths.size(), 2u);
    auto sent = bodies("/app/serveRole/insert");
    ASSERT_EQ(sent.size(), 1u);
    const auto urls = photopicker::splitUrls(sent[0]["url"].get<std::string>());
    ASSERT_EQ(urls.size(), 2u);
    // The upload name holds the picture's place in the upload, "0_" and then "1_", which is how
    // the order within the joined url text can be checked.
    EXPECT_NE(urls[0].find("/image/0_"), std::string::npos) << "list order";
    EXPECT_NE(urls[1].find("/image/1_"), std::string::npos);
    EXPECT_EQ(sent[0]["title"], "单板入门");
    EXPECT_EQ(sent[0]["content"], "三天掌握基础");
    EXPECT_EQ(sent[0]["snowResortsId"], "3");
    EXPECT_EQ(sent[0]["price"], 1999);
    // The type is checked apart from the value, so that a price sent as 1999.0 does not pass.
    EXPECT_TRUE(sent[0]["price"].is_number_integer());
    EXPECT_EQ(sent[0]["startTime"], "2027-01-05");
    EXPECT_EQ(sent[0]["endTime"], "2027-01-09");
    EXPECT_EQ(sent[0]["maxNumber"], "4");
    // The id is what marks an edit, so a new course must go without one.
    EXPECT_FALSE(sent[0].contains("id"));

    auto events = storedEvents();
    ASSERT_EQ(events.size(), 10u) << "5 days × 2 slots";
    EXPECT_EQ(events[0].title, "单板入门");
    EXPECT_EQ(events[0].startDate, at("2027-01-05 09:00"));
    EXPECT_EQ(events[0].endDate, at("2027-01-05 11:00"));
    EXPECT_EQ(events[4].startDate, at("2027-01-09 09:00"));
    // The events run through all days of the first slot and then through all days of the second.
    // With five days, index 4 is the last day of slot one and index 5 the first day of slot two.
    EXPECT_EQ(events[5].startDate, at("2027-01-05 13:30"));
    EXPECT_EQ(events[9].endDate, at("2027-01-09 15:00"));

    EXPECT_TRUE(dynamic_cast<FNMyServiceVC*>(top())) << "closed";
    EXPECT_EQ(updated, 1);
}

TEST_F(CourseForm, CalendarEventsFollowTheKeyAndTheUsersAnswer)
{
    server.reply("POST", "/app/serveRole/insert", jsonReply(200, "发布成功"));
    auto publish = [&] {
        auto form = openForm();
        // The first two slots touch at 10:00, which the form accepts.
        fill(*form, { { "09:00", "10:00" }, { "10:00", "11:00" }, { "14:00", "16:00" } });
        save(*form);
    };
    publish();
    EXPECT_EQ(storedEvents().size(), 3u) << "one day × 3 slots";

    LPUserDefaults::saveValue("0", "calendarStatus");
    // The course is published as before; only its three events are left out, so the count stays at
    // 3.
    publish();
    EXPECT_EQ(storedEvents().size(), 3u) << "\"0\" writes none";
    LPUserDefaults::saveValue("1", "calendarStatus");

    // Undecided: one prompt over the screen; allowing writes every waiting event.
    calendar::device::resetAuthorization();
    // Three events wait at the same time. A single answer has to release all of them, which takes
    // the total from 3 to 6.
    publish();
    app.settle();
    EXPECT_TRUE(calendar::device::accessRequestPending());
    ASSERT_TRUE(driver.triggerAlertAction("好"));
    calendar::device::waitIdle();
    EXPECT_EQ(storedEvents().size(), 6u);
    // Removed so that the next test starts from an absent key.
    LPUserDefaults::removeValueWithKey("calendarStatus");
}

TEST_F(CourseForm, FailuresKeepTheForm)
{
    auto form = openForm();
    fill(*form);
    server.reply("PUT", "/lists/image/*", devserver::Reply::json("<Error/>", 500));
    save(*form);
    EXPECT_TRUE(server.requests("/app/serveRole/insert").empty()) << "a failed upload sends nothing";
    EXPECT_EQ(top(), form.get());

    // The failing upload rule has to go so that this save gets as far as the insert. All other
    // replies go with it, so the insert reply is set afterwards.
    server.clearReplies();
    server.reply("POST", "/app/serveRole/insert", jsonReply(500, "标题重复"));
    app.advance(1.5);
    save(*form);
    EXPECT_TRUE(driver.showsToast("标题重复"));
    EXPECT_EQ(top(), form.get());
    // Neither the events nor the notice may come before the server has accepted the course,
    // otherwise a refused one would leave entries in the user's calendar.
    EXPECT_TRUE(storedEvents().empty());
    EXPECT_EQ(updated, 0);
    EXPECT_EQ(partNamed<ui::TextField>(*form, "titleField").text(), "单板入门");
}

// A stored course in mixed forms: days with slashes, one slot without seconds, and the number of
// people as a number. Names and ids of resorts are paired by position, so "1" goes with the first
// name and "3" with the second.
const Json kCourse { { "id", 101 }, { "title", "单板入门三日课" }, { "content", "从站立到落叶飘" },
    { "url", "https://img.example.test/1.png,https://img.example.test/2.png,https://img.example.test/3.png" }, { "snowResortsId", "1,3" },
    { "listVOS", Json::array({ { { "name", "北大湖滑雪场" } }, { { "name", "万龙滑雪场" } } }) }, { "price", 59900 },
    { "startTime", "2027/01/05" }, { "endTime", "2027/01/07" },
    { "dateTimesVOList", Json::array({ { { "startTime", "09:00" }, { "endTime", "11:00" } }, { { "startTime", "14:00:00" }, { "endTime", "16:00:00" } } }) },
    { "maxNumber", 4 } };

TEST_F(CourseForm, AnEditFillsTheFormFromTheLoadedCourse)
{
    server.reply("POST", "/app/serveRole/findOne", jsonReply(200, "成功", kCourse));
    auto form = openForm(1, 101);
    EXPECT_EQ(bodies("/app/serveRole/findOne"), (std::vector<Json> { Json { { "id", 101 } } }));
    EXPECT_EQ(form->title(), "编辑服务");
    EXPECT_FALSE(partNamed<ui::Button>(*form, "deleteButton").isHidden());
    EXPECT_EQ(partNamed<ui::Button>(*form, "saveButton").currentTitle(), "保存");
    EXPECT_EQ(partNamed<ui::TextField>(*form, "titleField").text(), "单板入门三日课");
    // 59900 fen fill the field as "599.00", without the currency sign, so that a save can read it
    // back.
    EXPECT_EQ(partNamed<ui::TextField>(*form, "priceField").text(), "599.00");
    EXPECT_EQ(partNamed<ui::Button>(*form, "startDate").currentTitle(), "2027-01-05");
    EXPECT_EQ(partNamed<ui::Button>(*form, "endDate").currentTitle(), "2027-01-07");
    EXPECT_EQ(rowTags(*form), (std::vector<int> { 1001, 1002 }));
    EXPECT_EQ(rowYs(*form), (std::vector<double> { 10, 58 }));
    // The stored "09:00" is shown with seconds, in the same form as a picked time.
    EXPECT_EQ(form->testView().slotRows[0].startButton->currentTitle(), "09:00:00");
    EXPECT_EQ(form->testView().slotRows[1].endButton->currentTitle(), "16:00:00");
    // The loaded rows must also move the counters on: last tag 1002, last position 58. The row
    // added further down depends on it and gets tag 1003 at 58 + 48 = 106.
    EXPECT_EQ(form->testView().viewTag, 1002);
    EXPECT_EQ(form->testView().originH, 58);
    EXPECT_EQ(partNamed<ui::TextField>(*form, "maxNumberField").text(), "4");
    EXPECT_EQ(partNamed<ui::Label>(*form, "photoLabel").text(), "照片3/9");
    EXPECT_EQ(partNamed<ui::View>(*form, "photoArea").frame().height(), 248);
    EXPECT_EQ(form->testView().snowIdArray, (std::vector<std::string> { "1", "3" }));
    ASSERT_EQ(form->testView().resortChips.size(), 2u);
    EXPECT_EQ(form->testView().resortChips[1]->tag(), 1003);
    press(*form, "slotAdd" + std::to_string(form->testView().slotRows[0].tag));
    EXPECT_EQ(rowTags(*form).back(), 1003);
    EXPECT_EQ(rowYs(*form).back(), 106);

    // The photo area's first height by the number of pictures, and chips only when the names
    // match the ids.
    const std::pair<const char*, double> areas[] = { { "a,b", 118 }, { "a,b,c,d,e", 248 }, { "a,b,c,d,e,f", 278 } };
    for (const auto& [url, height] : areas) {
        Json course = kCourse;
        course["url"] = url;
        // One name for two ids cannot be paired, so no chip is drawn. The ids stay, because a save
        // would otherwise drop the resorts of the course.
        course["listVOS"] = Json::array({ { { "name", "北大湖滑雪场" } } });
        // The same form is filled again in each round, so the heights and chips of the previous
        // course must be replaced and not added to.
        form->setModel(FNUserServiceInfoModel::fromJson(course));
        EXPECT_EQ(partNamed<ui::View>(*form, "photoArea").frame().height(), height) << url;
        EXPECT_TRUE(form->testView().resortChips.empty());
        EXPECT_EQ(form->testView().snowIdArray, (std::vector<std::string> { "1", "3" })) << "the ids are kept";
    }
}

TEST_F(CourseForm, AnEditThatFailsToLoadStaysEmpty)
{
    // The 500 comes with a complete course on purpose: the form must go by the code and not by the
    // presence of data.
    server.reply("POST", "/app/serveRole/findOne", jsonReply(500, "服务不存在", kCourse));
    auto form = openForm(1, 101);
    EXPECT_TRUE(driver.showsToast("服务不存在"));
    EXPECT_TRUE(partNamed<ui::TextField>(*form, "titleField").text().empty()) << "only a 200 fills the form";

    // An edit form without a course id asks nothing, so the count stays at the one request of the
    // form above.
    auto none = openForm(1, 0);
    EXPECT_EQ(bodies("/app/serveRole/findOne").size(), 1u) << "no course id, no request";
}

TEST_F(CourseForm, SavingAnEditKeepsStoredPicturesAndWritesNoEvents)
{
    server.reply("POST", "/app/serveRole/findOne", jsonReply(200, "成功", kCourse));
    server.reply("POST", "/app/serveRole/modify", jsonReply(200, "修改成功"));
    auto form = openForm(1, 101);
    save(*form);
    auto sent = bodies("/app/serveRole/modify");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["id"], 101);
    // The form was not touched, so the url text must come back exactly as loaded, and with no new
    // picture there is nothing to upload.
    EXPECT_EQ(sent[0]["url"], kCourse["url"]) << "untouched pictures go as they were";
    EXPECT_EQ(sent[0]["snowResortsId"], "1,3");
    EXPECT_EQ(sent[0]["price"], 59900);
    EXPECT_EQ(sent[0]["maxNumber"], "4");
    EXPECT_TRUE(server.objectPaths().empty());
    // Calendar access is granted here, so the empty store shows that an edit writes no events, not
    // that they were blocked.
    EXPECT_TRUE(storedEvents().empty());
    EXPECT_EQ(updated, 1);

    // A new picture is uploaded alone and takes its place in the list.
    form = openForm(1, 101);
    // Pictures 2 and 3 move up, and the new one joins at the end.
    partNamed<photopicker::PhotoView>(*form, "photoView").deleteModelAt(0);
    partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ photo(ui::Color::black()) });
    save(*form);
    // The request of the first edit is still in the list, so this one is at index 1.
    sent = bodies("/app/serveRole/modify");
    ASSERT_EQ(sent.size(), 2u);
    auto urls = photopicker::splitUrls(sent[1]["url"].get<std::string>());
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0], "https://img.example.test/2.png");
    EXPECT_EQ(urls[1], "https://img.example.test/3.png");
    // The number in the name counts uploads and not places in the list: the third picture is the
    // first one uploaded, so it is "0_".
    EXPECT_NE(urls[2].find("/image/0_"), std::string::npos);
    EXPECT_EQ(server.objectPaths().size(), 1u);

    // Every picture removed: the check stops the save.
    form = openForm(1, 101);
    // Index 0 is deleted three times, because the remaining pictures move up after each deletion.
    for (int i = 0; i < 3; ++i)
        partNamed<photopicker::PhotoView>(*form, "photoView").deleteModelAt(0);
    app.advance(1.5);
    save(*form);
    EXPECT_TRUE(driver.showsToast("请添加图片"));
    EXPECT_EQ(bodies("/app/serveRole/modify").size(), 2u);
}

TEST_F(CourseForm, DeletingAsksFirst)
{
    server.reply("POST", "/app/serveRole/findOne", jsonReply(200, "成功", kCourse));
    // The first confirmed delete is refused by the server, so the form has to stay open. The reply
    // is replaced further down for the attempt that succeeds.
    server.reply("POST", "/app/serveRole/deleted", jsonReply(500, "有未完成的订单"));
    auto form = openForm(1, 101);
    reveal(*form, "#deleteButton");
    ASSERT_TRUE(driver.tap("#deleteButton"));
    app.settle();
    EXPECT_TRUE(driver.tap("取消"));
    // Gives the dialog time to close, and a request sent by mistake time to show.
    app.advance(0.5);
    EXPECT_TRUE(server.requests("/app/serveRole/deleted").empty());

    reveal(*form, "#deleteButton");
    ASSERT_TRUE(driver.tap("#deleteButton"));
    app.settle();
    ASSERT_TRUE(driver.tap("确认"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("有未完成的订单"));
    EXPECT_EQ(top(), form.get());

    server.reply("POST", "/app/serveRole/deleted", jsonReply(200, "删除成功"));
    app.advance(1.5);
    // The button is scrolled into view before each tap, since a tap reaches only what is on
    // screen.
    reveal(*form, "#deleteButton");
    ASSERT_TRUE(driver.tap("#deleteButton"));
    app.settle();
    ASSERT_TRUE(driver.tap("确认"));
    waitForReplies();
    EXPECT_EQ(bodies("/app/serveRole/deleted").back(), (Json { { "id", 101 } }));
    EXPECT_TRUE(dynamic_cast<FNMyServiceVC*>(top()));
    // One notice after two confirmed deletes: the refused one sent none, so the list is loaded
    // again only when a course is really gone.
    EXPECT_EQ(updated, 1);
    EXPECT_TRUE(storedEvents().empty());
}

}
