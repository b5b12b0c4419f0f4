// The ski-assist lobby: the coach and talent lists with their search and resort filters, their
// cells, the smart-matching form and its results.

#include "AssistViews.h"
#include "ListsFixture.h"
#include "firna/assist/FNProfessionalCoachCell.h"
#include "firna/assist/FNSkiAssistantCell.h"

#include "firna/assist/FNAidCenterVC.h"
#include "firna/assist/FNIntelligentMatchingView.h"
#include "firna/assist/FNMatchingResultVC.h"
#include "firna/assist/FNProfessionalCoachVC.h"
#include "firna/assist/FNSkiAssistantVC.h"
#include "firna/coach/courses/FNCoachDetailsVC.h"
#include "firna/coach/talent/FNSkiingPersonalDetailsVC.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/net/NetPager.h"
#include "firna/snowmap/FNRankingSkiResortView.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/Log.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "Replies.h"
#include "ScreenViews.h"

using testing_support::jsonReply;

namespace {

using core::Json;

// The row number runs through the values, so a test can tell from a screen which row it came from:
// row 4 has the userUid "10104" and the name "教练4".
Json coachRow(int i)
{
    return { { "id", std::to_string(i) }, { "userUid", std::to_string(10100 + i) }, { "name", "教练" + std::to_string(i) }, { "skill", "1" },
        { "sex", "1" }, { "number", 2 }, { "avatar", "" } };
}

// Posts start at 10300, so their userUids cannot be mistaken for those of the coaches. The
// remainder by 9 keeps the day a single digit from 1 to 9: row 8 gives "2027-01-09" and row 9
// starts again at "2027-01-01".
Json postRow(int i)
{
    return { { "id", i }, { "userUid", std::to_string(10300 + i) }, { "userName", "达人" + std::to_string(i) }, { "title", "帖子" + std::to_string(i) },
        { "type", "1" }, { "typeTime", "1" }, { "startTime", "2027-01-0" + std::to_string(1 + i % 9) }, { "sex", "2" } };
}

// The first row's number is a parameter so that a second page can continue the first, or be told
// apart from it: 50 and 2 give the rows 50 and 51. A count of 0 gives an empty array, not null.
Json rows(Json (*make)(int), int first, int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(make(first + i));
    return list;
}

// The page and total counts are the same whatever the list holds. Tests that expect paging to stop
// therefore depend on the number of rows received, not on these two values: 7 coaches end the list
// although "pages" says 3.
std::string listReply(const Json& list) { return jsonReply(200, "成功", Json { { "list", list }, { "pages", "3" }, { "total", "30" } }); }

// Looks at the table's direct children. A table that has no such view counts as not showing one,
// the same as a table whose view is hidden.
bool lobbyEmptyViewShows(ui::View& table)
{
    for (const auto& child : table.subviews())
        if (auto* empty = dynamic_cast<LPNoDataView*>(child.get()))
            return !empty->isHidden();
    return false;
}

const char* kCoaches = "/app/userPersonaInfo/findList";
const char* kPosts = "/app/serveRole/findListServeRole";
const char* kResorts = "/app/snowResorts/find";

// Base of the lobby tests: it opens a list, works its two filters as a user would and reads back
// what was sent to the server.
class Lobby : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        // The two resorts carry ids out of numerical order; the dropdown test depends on the first
        // row being 12, "渔阳滑雪场".
        server.reply("POST", kResorts, pageReply(Json::array({ Json { { "id", 12 }, { "name", "渔阳滑雪场" } }, Json { { "id", 3 }, { "name", "万龙滑雪场" } } })));
    }

    template <class Page>
    std::shared_ptr<Page> openList()
    {
        auto page = open<Page>();
        // A list asks for its first page on opening. Waiting here means that a test starts with
        // the rows in place and with one request already recorded.
        waitForReplies();
        return page;
    }

    // The filters each request of `path` sent, in order.
    std::vector<Json> filters(const std::string& path) const
    {
        std::vector<Json> out;
        // A body without "data" gives an empty object, so the positions in the result still match
        // those of the requests.
        for (const auto& body : bodies(path))
            out.push_back(body.value("data", Json::object()));
        return out;
    }

    static ui::TableView& table(ui::ViewController& screen) { return viewIn<ui::TableView>(screen, "tableview"); }
    static ui::Button& snowButton(FNLobbyListPage& page) { return viewIn<ui::Button>(page, "snowButton"); }
    static ui::TextField& searchField(FNLobbyListPage& page) { return viewIn<ui::TextField>(page, "searchField"); }
    // The resort grid, once the resort button opened it.
    static FNSnowResortsView* resortPicker(FNLobbyListPage& page) { return findViewNamed<FNSnowResortsView>(*page.view(), "snowResortsView"); }
    static void tapSnowButton(FNLobbyListPage& page) { snowButton(page).sendActionsForControlEvents(ui::ControlEvent::TouchUpInside); }

    // The resort is handed to the picker as a model built here, so a test can use names that are
    // not in the server's reply, such as the long ones of the button test.
    void chooseResort(FNLobbyListPage& page, int64_t id, const std::string& name)
    {
        tapSnowButton(page);
        waitForReplies();
        // A failing ASSERT leaves this helper but not the test that called it; what it guards is
        // the use of the pointer a few lines below.
        ASSERT_TRUE(resortPicker(page));
        FNSnowResortsInfoModel resort;
        resort.itemId = id;
        resort.name = name;
        resortPicker(page)->selectItem(resort);
        waitForReplies();
    }

    void search(FNLobbyListPage& page, const std::string& name)
    {
        searchField(page).setText(name);
        // The field takes the keyboard first. Without that, the check that the search gives it up
        // would pass for a field that never had it.
        ASSERT_TRUE(searchField(page).becomeFirstResponder());
        page.textFieldShouldReturn(searchField(page));
        EXPECT_FALSE(searchField(page).isFirstResponder()) << "the search takes the keyboard off the results";
        waitForReplies();
    }
};

// --- Paging

struct PagingCase {
    const char* name;
    bool talents;
    int first, second; // rows of page 1 and of page 2 (-1: no second page asked)
    // The rows in the table at the end, over both pages: 20 and then 5 give 25.
    size_t shown;
    NetPagerFooterState footer;
    bool empty;
};

// A page with fewer rows than were asked for ends the list. On the first page this hides the
// footer; after a full first page, a short or empty second one leaves the footer saying that there
// is no more.
TEST_F(Lobby, PagesFollowTheirSizeOfTwentyAndTen)
{
    const PagingCase cases[] = {
        { "coaches short", false, 7, -1, 7, NetPagerFooterState::Hidden, false },
        { "coaches full then empty", false, 20, 0, 20, NetPagerFooterState::NoMoreData, false },
        { "coaches full then short", false, 20, 5, 25, NetPagerFooterState::NoMoreData, false },
        { "coaches empty", false, 0, -1, 0, NetPagerFooterState::Hidden, true },
        { "talents short", true, 4, -1, 4, NetPagerFooterState::Hidden, false },
        { "talents full then empty", true, 10, 0, 10, NetPagerFooterState::NoMoreData, false },
        { "talents full then short", true, 10, 3, 13, NetPagerFooterState::NoMoreData, false },
        { "talents empty", true, 0, -1, 0, NetPagerFooterState::Hidden, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies and requests of the case before are dropped, so that an unused reply cannot
        // answer this case and the request count starts at zero.
        server.clearReplies();
        server.clearRequests();
        const char* path = c.talents ? kPosts : kCoaches;
        auto make = c.talents ? postRow : coachRow;
        // The reply serves one request. The second page then gets the reply registered for it
        // further down and cannot receive the first page's rows again.
        server.replyOnce("POST", path, devserver::Reply::json(listReply(rows(make, 0, c.first))));
        std::shared_ptr<FNLobbyListPage> page;
        if (c.talents)
            page = openList<FNSkiAssistantVC>();
        else
            page = openList<FNProfessionalCoachVC>();
        if (c.second >= 0) {
            // A full first page promises more, so the footer has to be idle before the scroll; a
            // hidden footer here would mean that no second page could be asked for.
            EXPECT_EQ(page->testView().footerState, NetPagerFooterState::Idle);
            // The second page's rows carry on from the first page's number, so the two pages hold
            // different entries.
            server.replyOnce("POST", path, devserver::Reply::json(listReply(rows(make, c.first, c.second))));
            ASSERT_TRUE(driver.scrollToBottom("#tableview"));
            waitForReplies();
        }
        const auto sent = bodies(path);
        ASSERT_EQ(sent.size(), c.second >= 0 ? 2u : 1u);
        EXPECT_EQ(sent.front()["size"], c.talents ? 10 : 20);
        // Pages are counted from 1. The last request is for page 2 if a second page was asked for,
        // and otherwise it is the opening one for page 1.
        EXPECT_EQ(sent.back()["page"], c.second >= 0 ? 2 : 1);
        EXPECT_EQ(static_cast<size_t>(table(*page).numberOfRowsInSection(0)), c.shown);
        EXPECT_EQ(page->testView().footerState, c.footer);
        EXPECT_EQ(lobbyEmptyViewShows(table(*page)), c.empty);
    }
}

// --- Filters

TEST_F(Lobby, AResortNameAndItsArrowStayInsideTheButton)
{
    server.reply("POST", kCoaches, listReply(rows(coachRow, 0, 3)));
    auto coaches = openList<FNProfessionalCoachVC>();
    // Short and long names are shown whole (a long one in smaller type); a name too long even
    // for that is cut with "…".
    for (const std::string name : { "渔阳滑雪场", "万达长白山滑雪场", "万达长白山国际度假区滑雪场" }) {
        SCOPED_TRACE(name);
        // The id stays the same for the three names, since only the text on the button matters
        // here.
        chooseResort(*coaches, 12, name);
        auto& button = snowButton(*coaches);
        // The title and the arrow are measured below, so the button has to be laid out again for
        // the new name first.
        button.layoutIfNeeded();
        const std::string shown = button.currentTitle();
        if (name != "万达长白山国际度假区滑雪场") {
            EXPECT_EQ(shown, name);
        } else {
            // A reverse search limited to position 0 is a test for "begins with": the cut name
            // must keep its start.
            EXPECT_EQ(shown.rfind("万达长白山", 0), 0u) << shown;
            // The ellipsis takes three bytes in UTF-8, so the end is cut out by the length of the
            // string rather than by one character.
            EXPECT_EQ(shown.substr(shown.size() - std::string("…").size()), "…");
        }
        const auto title = button.titleLabel().frame(), arrow = button.imageView().frame();
        // Measures the shown text in the label's own font, which for a longer name may be a
        // smaller one, and compares it with the label's width; half a point is allowed for
        // rounding.
        EXPECT_LE(ui::TextMetrics::measure(shown, button.titleLabel().font(), 0).width, title.width() + 0.5) << "the title is drawn whole";
        EXPECT_GE(title.x(), 0);
        // The arrow begins at or after the end of the title and ends within the button, so the two
        // cannot overlap.
        EXPECT_GE(arrow.x(), title.maxX());
        EXPECT_LE(arrow.maxX(), button.bounds().width());
    }
}

TEST_F(Lobby, EachListSendsItsFilterKeysAsTextAndEachFilterKeepsTheOther)
{
    server.reply("POST", kCoaches, listReply(rows(coachRow, 0, 3)));
    server.reply("POST", kPosts, listReply(rows(postRow, 0, 3)));
    auto coaches = openList<FNProfessionalCoachVC>();
    // The two lists set their filters in opposite orders, coaches by name and then resort, talents
    // by resort and then name. This shows in both directions that setting one filter does not
    // clear the other.
    search(*coaches, "雪山");
    chooseResort(*coaches, 12, "渔阳滑雪场");
    EXPECT_EQ(snowButton(*coaches).currentTitle(), "渔阳滑雪场");
    auto sent = filters(kCoaches);
    ASSERT_EQ(sent.size(), 3u);
    // Unset filters are sent as empty strings and not left out, and the resort id 12 travels as
    // the text "12".
    EXPECT_EQ(sent[0], (Json { { "name", "" }, { "snowResortsId", "" } }));
    EXPECT_EQ(sent[1], (Json { { "name", "雪山" }, { "snowResortsId", "" } }));
    EXPECT_EQ(sent[2], (Json { { "name", "雪山" }, { "snowResortsId", "12" } }));
    // Choosing a resort starts the list again from its first page.
    EXPECT_EQ(bodies(kCoaches)[2]["page"], 1);

    auto talents = openList<FNSkiAssistantVC>();
    chooseResort(*talents, 12, "渔阳滑雪场");
    search(*talents, "冰雪");
    sent = filters(kPosts);
    ASSERT_EQ(sent.size(), 3u);
    // The talent list sends the resort under "id", where the coach list uses "snowResortsId".
    EXPECT_EQ(sent[1], (Json { { "name", "" }, { "id", "12" } }));
    EXPECT_EQ(sent[2], (Json { { "name", "冰雪" }, { "id", "12" } }));
}

TEST_F(Lobby, NamesTravelOnlyInTheBodyAndStayOutOfTheLog)
{
    server.reply("POST", kCoaches, listReply(Json::array()));
    // The capture begins before the list opens, so it covers the opening request as well as the
    // search.
    core::LogCapture log;
    auto coaches = openList<FNProfessionalCoachVC>();
    search(*coaches, "秘密名字");
    // First makes sure that the name really was sent. Otherwise its absence from the log would
    // prove nothing.
    EXPECT_EQ(filters(kCoaches).back()["name"], "秘密名字");
    EXPECT_EQ(log.text().find("秘密名字"), std::string::npos);
}

TEST_F(Lobby, APullDownClearsTheFiltersTheCoachFieldAndNotTheTalentField)
{
    server.reply("POST", kCoaches, listReply(rows(coachRow, 0, 3)));
    server.reply("POST", kPosts, listReply(rows(postRow, 0, 3)));
    for (bool talents : { false, true }) {
        SCOPED_TRACE(talents ? "talents" : "coaches");
        std::shared_ptr<FNLobbyListPage> page;
        if (talents)
            page = openList<FNSkiAssistantVC>();
        else
            page = openList<FNProfessionalCoachVC>();
        // Both filters are set before the pull, so that the empty values sent afterwards show a
        // reset and not a starting state.
        search(*page, "阿甘");
        chooseResort(*page, 3, "万龙滑雪场");
        ASSERT_TRUE(driver.pullDown("#tableview"));
        waitForReplies();
        const auto sent = filters(talents ? kPosts : kCoaches);
        // The pull asks again with both filters empty, under the list's own key for the resort,
        // and from page 1.
        EXPECT_EQ(sent.back(), (Json { { "name", "" }, { talents ? "id" : "snowResortsId", "" } }));
        EXPECT_EQ(bodies(talents ? kPosts : kCoaches).back()["page"], 1);
        EXPECT_EQ(snowButton(*page).currentTitle(), "雪场");
        // In the talent list the text stays in the field although the filter sent is empty, so
        // field and filter differ until the next search.
        EXPECT_EQ(searchField(*page).text(), talents ? "阿甘" : "");
    }
}

TEST_F(Lobby, TheResortPickerOpensAndClosesWithoutAskingForCoaches)
{
    server.reply("POST", kCoaches, listReply(rows(coachRow, 0, 3)));
    auto coaches = openList<FNProfessionalCoachVC>();
    tapSnowButton(*coaches);
    waitForReplies();
    ASSERT_TRUE(resortPicker(*coaches));
    EXPECT_FALSE(resortPicker(*coaches)->isHidden());
    EXPECT_TRUE(snowButton(*coaches).isSelected());
    EXPECT_EQ(snowButton(*coaches).imageForState(ui::ControlState::Selected)->name(), "shangla");
    // A second tap hides the picker without removing it: the lookup on the next line still finds
    // it in the page.
    tapSnowButton(*coaches);
    EXPECT_TRUE(resortPicker(*coaches)->isHidden());
    // The dim outside the grid closes it too.
    tapSnowButton(*coaches);
    resortPicker(*coaches)->backGroundTapped();
    EXPECT_TRUE(resortPicker(*coaches)->isHidden());
    EXPECT_FALSE(snowButton(*coaches).isSelected());
    // The one request is that of the opening. Opening and closing the picker without a choice must
    // not load the list again.
    EXPECT_EQ(bodies(kCoaches).size(), 1u);
}

TEST_F(Lobby, ALateReplyOfAnEarlierFilterChangesNothing)
{
    // The late reply is a full page of 20 rows. If it were taken in, both the number of rows and
    // the page counter would show it.
    devserver::Reply slow = devserver::Reply::json(listReply(rows(coachRow, 0, 20)));
    slow.held = true;
    slow.gate = "first";
    server.replyOnce("POST", kCoaches, slow);
    // The list is opened without the usual wait for replies, because the first reply is held back
    // and would not arrive.
    auto coaches = open<FNProfessionalCoachVC>();
    // The first request must have reached the server and taken the held reply before the second
    // reply is registered; otherwise the two could change places.
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() == 1; }));
    server.replyOnce("POST", kCoaches, devserver::Reply::json(listReply(rows(coachRow, 50, 2))));
    searchField(*coaches).setText("教练5");
    coaches->textFieldShouldReturn(searchField(*coaches));
    ASSERT_TRUE(app.pumpUntil([&] { return server.requests(kCoaches).size() == 2; }));
    // The newer reply is given time to arrive before the held one is let go, which sets the order
    // the test is about. The result of the wait is not checked here, since the row count below
    // covers it.
    app.pumpUntil([&] { return coaches->testView().ArrList.size() == 2; });
    server.release("first");
    waitForReplies();
    ASSERT_EQ(coaches->testView().ArrList.size(), 2u);
    EXPECT_EQ(coaches->testView().ArrList[0].name, "教练50");
    // The counter stands at the next page to ask for: 2 after one full or short page. Had the late
    // reply counted as well, it would have moved on.
    EXPECT_EQ(coaches->testView().page, 2);
}

// --- Cells

TEST_F(Lobby, CoachCellsShowSkillCountAndSexAndForgetTheCoachBefore)
{
    struct Case {
        const char* skill;
        const char* sex;
        int number;
        const char* skillText;
        const char* icon; // "" for none
    };
    // The skill "3" stands for both kinds of board. An unknown skill leaves the prefix alone and
    // an unknown sex shows no icon; the last row combines the two after a row that had both.
    const Case cases[] = {
        { "1", "1", 3, "技能: 单板", "nan" },
        { "2", "2", 1, "技能: 双板", "nv" },
        { "3", "1", 12, "技能: 单板/双板", "nan" },
        { "7", "0", 0, "技能:", "" },
    };
    Json list = Json::array();
    for (const auto& c : cases)
        list.push_back(Json { { "id", "1" }, { "userUid", "1" }, { "name", "甲" }, { "skill", c.skill }, { "sex", c.sex }, { "number", c.number } });
    server.reply("POST", kCoaches, listReply(list));
    auto coaches = openList<FNProfessionalCoachVC>();
    // A row is a third of the screen's width, rounded up: 125 for a width of 375.
    EXPECT_EQ(coaches->heightForRowAtIndexPath(table(*coaches), ui::IndexPath::forRow(0, 0)), std::ceil(ui::Screen::main().width / 3));
    // One cell filled with each coach in turn: every area follows the coach it shows.
    auto cell = FNBaseViewCell::cellWithTableView<FNProfessionalCoachCell>(table(*coaches));
    // The same cell goes through the coaches in turn, so a text or icon left over from the one
    // before would show in the next comparison.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].skill);
        cell->setModel(coaches->testView().ArrList.at(i));
        EXPECT_EQ(viewIn<ui::Label>(*cell, "userSkill").text(), cases[i].skillText);
        EXPECT_EQ(viewIn<ui::Label>(*cell, "numLabel").text(), "证书数量: " + std::to_string(cases[i].number));
        const auto image = viewIn<ui::ImageView>(*cell, "genderImg").image();
        EXPECT_EQ(image ? image->name() : std::string(), cases[i].icon);
    }
}

// Tests a single talent cell without going through the list's rows: the list is empty and the cell
// is filled directly with the post each test describes.
class TalentCell : public Lobby {
protected:
    void SetUp() override
    {
        Lobby::SetUp();
        server.reply("POST", kPosts, listReply(Json::array()));
        page = openList<FNSkiAssistantVC>();
        cell = FNBaseViewCell::cellWithTableView<FNSkiAssistantCell>(table(*page));
        // The cell gets the height that the talent list gives its rows, 351, and the screen's
        // width, because the positions checked below depend on its frame.
        cell->setFrame({ 0, 0, ui::Screen::main().width, 351 });
        cell->layoutIfNeeded();
    }
    // Layout runs after the model is set, so the frames that the tests read belong to the post
    // just given.
    void fill(const Json& post)
    {
        cell->setModel(FNCoachTalentInfoModel::fromJson(post));
        cell->layoutIfNeeded();
    }
    std::vector<double> xs(ui::View& area) const
    {
        std::vector<double> out;
        for (const auto& child : area.subviews())
            out.push_back(child->frame().x());
        return out;
    }
    // Gives one text for each chip, from its label. A chip without a label adds an empty string
    // instead of being skipped, which is how a blank slot becomes visible to a test.
    std::vector<std::string> chipTexts() const
    {
        std::vector<std::string> out;
        for (const auto& chip : area("typeView").subviews()) {
            std::string text;
            for (const auto& child : chip->subviews())
                if (auto* label = dynamic_cast<ui::Label*>(child.get()))
                    text = label->text();
            out.push_back(text);
        }
        return out;
    }
    ui::View& area(const char* id) const { return viewIn(*cell, id); }
    ui::Label& label(const char* id) const { return viewIn<ui::Label>(*cell, id); }
    std::shared_ptr<FNSkiAssistantVC> page;
    std::shared_ptr<FNSkiAssistantCell> cell;
};

TEST_F(TalentCell, TypeChipsStand53ApartAndAnUnknownTypeLeavesABlankSlot)
{
    fill({ { "type", "3,1" } });
    // The chips follow the order of the post's text, not that of the numbers: "3,1" shows 3 before
    // 1.
    EXPECT_EQ(chipTexts(), (std::vector<std::string> { "拼票", "陪滑" }));
    EXPECT_EQ(xs(area("typeView")), (std::vector<double> { 0, 53 }));
    fill({ { "type", "2,9" } });
    // The unknown type 9 keeps its place in the row as a chip without text.
    EXPECT_EQ(chipTexts(), (std::vector<std::string> { "拼车", "" }));
}

TEST_F(TalentCell, TheTimeFollowsItsMode)
{
    struct Case {
        const char* typeTime;
        const char* start;
        const char* end;
        const char* shown;
    };
    // Mode 1 shows the start alone. Mode 2 joins start and end with a dash only if both are
    // present, so one empty side leaves no loose dash.
    const Case cases[] = {
        { "1", "S", "E", "S" },
        { "2", "S", "E", "S-E" },
        { "2", "S", "", "S" },
        { "2", "", "E", "E" },
        { "2", "", "", "" },
        { "5", "S", "E", "" }, // another mode shows nothing, not the post before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typeTime) + c.start + c.end);
        // The cell first shows a known time. A mode that sets no text would leave "BEFORE"
        // standing and be noticed.
        fill({ { "typeTime", "1" }, { "startTime", "BEFORE" } });
        fill({ { "typeTime", c.typeTime }, { "startTime", c.start }, { "endTime", c.end } });
        EXPECT_EQ(label("timeLabel").text(), c.shown);
    }
}

TEST_F(TalentCell, ResortChipsFollowTheIdOrderWithDuplicatesTenApart)
{
    // The server's list is out of order on purpose: 5 comes before 3, 3 appears twice and 7 is not
    // among the post's ids.
    fill({ { "snowResortsId", "3,5" },
        { "severVOList", Json::array({ Json { { "id", 5 }, { "name", "太舞滑雪小镇" } }, Json { { "id", 3 }, { "name", "万龙" } }, Json { { "id", 3 }, { "name", "万龙夜场" } }, Json { { "id", 7 }, { "name", "不在帖子里" } } }) } });
    std::vector<std::string> names;
    std::vector<double> widths;
    for (const auto& chip : area("snowView").subviews()) {
        names.push_back(static_cast<ui::Button&>(*chip).currentTitle());
        widths.push_back(chip->frame().width());
        EXPECT_EQ(chip->frame().height(), 37);
    }
    // The order comes from the id text "3,5". Both entries with the id 3 are kept, in the order of
    // the list, then 5 follows; 7 has no place.
    EXPECT_EQ(names, (std::vector<std::string> { "万龙", "万龙夜场", "太舞滑雪小镇" }));
    ASSERT_EQ(widths.size(), 3u);
    // Chips are as wide as their names need, so positions are worked out from the measured widths:
    // the third begins after two widths and two gaps of 10.
    EXPECT_EQ(xs(area("snowView")), (std::vector<double> { 0, widths[0] + 10, widths[0] + widths[1] + 20 }));
}

TEST_F(TalentCell, ResortChipsEndInsideTheCard)
{
    // Three long names do not fit the card's 315 points: the third ends the row shortened with
    // "…", the fourth is not shown; nothing crosses the edge. A shorter post shows its chips whole.
    fill({ { "snowResortsId", "1,2,3,4" },
        { "severVOList",
            Json::array({ Json { { "id", 1 }, { "name", "万龙滑雪场" } }, Json { { "id", 2 }, { "name", "万龙夜场" } },
                Json { { "id", 3 }, { "name", "富龙四季滑雪场" } }, Json { { "id", 4 }, { "name", "太舞" } } }) } });
    const double room = area("snowView").bounds().width();
    std::vector<std::string> shown;
    for (const auto& chip : area("snowView").subviews()) {
        // A chip that did not fit may still be among the subviews but hidden, so hidden ones are
        // passed over.
        if (chip->isHidden())
            continue;
        // The small allowance is for floating-point sums; a chip may end exactly at the edge.
        EXPECT_LE(chip->frame().maxX(), room + 1e-9) << static_cast<ui::Button&>(*chip).currentTitle();
        shown.push_back(static_cast<ui::Button&>(*chip).currentTitle());
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "万龙滑雪场");
    EXPECT_EQ(shown[1], "万龙夜场");
    EXPECT_NE(shown[2], "富龙四季滑雪场");
    // The shortened name must keep its first two characters; an ellipsis alone would not tell the
    // reader which resort is meant.
    EXPECT_EQ(shown[2].rfind("富龙", 0), 0u);
    EXPECT_EQ(shown[2].substr(shown[2].size() - std::string("…").size()), "…");

    // After the crowded post the same cell gets one short name. Its chip must be visible and
    // whole, free of the hiding and shortening that the post before needed.
    fill({ { "snowResortsId", "4" }, { "severVOList", Json::array({ Json { { "id", 4 }, { "name", "太舞" } } }) } });
    ASSERT_EQ(area("snowView").subviews().size(), 1u);
    EXPECT_FALSE(area("snowView").subviews()[0]->isHidden());
    EXPECT_EQ(static_cast<ui::Button&>(*area("snowView").subviews()[0]).currentTitle(), "太舞");
}

TEST_F(TalentCell, WrappedResortChipsShowEveryResortAndPushThePicturesDown)
{
    // The matching results' cards: the chips that do not fit start a second row 47 below, the
    // pictures and the text move down with them; only a name wider than the card is cut.
    const std::string wide = "一个名字长得连一整张卡片都放不下的滑雪场夜场";
    // The flag is set before the cell is filled, because filling is what arranges the chips.
    cell->wrapsResortChips = true;
    fill({ { "snowResortsId", "1,2,3,4" },
        { "severVOList",
            Json::array({ Json { { "id", 1 }, { "name", "万龙滑雪场" } }, Json { { "id", 2 }, { "name", "万龙夜场" } },
                Json { { "id", 3 }, { "name", "富龙四季滑雪场" } }, Json { { "id", 4 }, { "name", wide } } }) } });
    const double room = area("snowView").bounds().width();
    std::vector<std::string> titles;
    std::vector<double> ys;
    for (const auto& chip : area("snowView").subviews()) {
        EXPECT_FALSE(chip->isHidden());
        EXPECT_LE(chip->frame().maxX(), room + 1e-9);
        titles.push_back(static_cast<ui::Button&>(*chip).currentTitle());
        ys.push_back(chip->frame().y());
    }
    ASSERT_EQ(titles.size(), 4u);
    // Rows are 47 apart, the chip height of 37 plus a gap of 10. The first two names share the
    // first row, the third starts the second at 47, and the very wide name has the third to itself
    // at 94.
    EXPECT_EQ(ys, (std::vector<double> { 0, 0, 47, 94 }));
    EXPECT_EQ((std::vector<std::string>(titles.begin(), titles.begin() + 3)), (std::vector<std::string> { "万龙滑雪场", "万龙夜场", "富龙四季滑雪场" }));
    EXPECT_EQ(titles[3].substr(titles[3].size() - std::string("…").size()), "…");
    // The area reaches to the end of the third row: 94 plus 37 gives 131.
    EXPECT_EQ(area("snowView").frame().height(), 131);
    // What lies below the chips moves by the two added rows, 2 times 47 or 94: the pictures go
    // from 213 to 307 and the text from 309 to 403.
    EXPECT_EQ(area("pictureView").frame().y(), 213 + 94);
    EXPECT_EQ(label("contentLabel").frame().y(), 309 + 94);
    const auto post = FNCoachTalentInfoModel::fromJson({ { "snowResortsId", "1,2,3,4" },
        { "severVOList",
            Json::array({ Json { { "id", 1 }, { "name", "万龙滑雪场" } }, Json { { "id", 2 }, { "name", "万龙夜场" } },
                Json { { "id", 3 }, { "name", "富龙四季滑雪场" } }, Json { { "id", 4 }, { "name", wide } } }) } });
    // The extra height is worked out from the post and a width, without a cell, so a list can size
    // its row beforehand. It must agree with the 94 by which the filled cell moved its pictures.
    EXPECT_EQ(FNSkiAssistantCell::extraResortHeight(post, cell->bounds().width()), 94);

    // One row's chips leave everything where it was.
    fill({ { "snowResortsId", "4" }, { "severVOList", Json::array({ Json { { "id", 4 }, { "name", "太舞" } } }) } });
    // Going back to one row has to undo the shift as well, since the same cell is used again.
    EXPECT_EQ(area("snowView").frame().height(), 37);
    EXPECT_EQ(area("pictureView").frame().y(), 213);
}

TEST_F(TalentCell, PicturesStand102ApartInAStripOfTheirWidth)
{
    fill({ { "url", "https://a.test/1.png,https://a.test/2.png,https://a.test/3.png" } });
    ASSERT_EQ(area("pictureView").subviews().size(), 1u);
    auto* strip = dynamic_cast<ui::ScrollView*>(area("pictureView").subviews().front().get());
    ASSERT_TRUE(strip);
    // Pictures are 90 wide with a gap of 12, which makes the step 102.
    EXPECT_EQ(xs(*strip), (std::vector<double> { 0, 102, 204 }));
    // The strip counts the gap after the last picture too: 3 times 102 is 306, not 294.
    EXPECT_EQ(strip->contentSize().width, 306);
    for (const auto& picture : strip->subviews())
        EXPECT_EQ(picture->frame().size, ui::Size(90, 90));
}

TEST_F(TalentCell, AReusedCellKeepsNothingOfThePostBefore)
{
    fill({ { "userName", "甲" }, { "sex", "2" }, { "title", "满" }, { "type", "1,2" }, { "typeTime", "1" }, { "startTime", "2027-01-01" },
        { "snowResortsId", "3" }, { "severVOList", Json::array({ Json { { "id", 3 }, { "name", "万龙" } } }) }, { "url", "https://a.test/1.png" },
        { "content", "正文" } });
    // Makes sure that the first post really filled the cell; otherwise the empty areas below would
    // prove nothing.
    ASSERT_EQ(area("typeView").subviews().size(), 2u);
    // Covers several ways for a value to be absent: a null name, an empty type, a resort id
    // without an entry, and "url" and "content" left out altogether.
    fill({ { "userName", Json() }, { "sex", "0" }, { "title", "空" }, { "type", "" }, { "typeTime", "" }, { "snowResortsId", "9" } });
    EXPECT_EQ(label("userName").text(), "");
    EXPECT_FALSE(viewIn<ui::ImageView>(*cell, "genderImg").image());
    EXPECT_TRUE(area("typeView").subviews().empty());
    EXPECT_EQ(label("timeLabel").text(), "");
    EXPECT_TRUE(area("snowView").subviews().empty());
    // The strip itself stays in the picture area when a post has no pictures; only its contents
    // are removed.
    auto* strip = dynamic_cast<ui::ScrollView*>(area("pictureView").subviews().front().get());
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->subviews().empty());
    EXPECT_EQ(label("contentLabel").text(), "");
}

TEST_F(Lobby, RowsOpenTheCoachPageThePostDetailsAndThePostersProfile)
{
    // The rows start at 4 and 8 rather than 0, so the ids checked later, "10104" and "10308",
    // cannot come from a default value.
    server.reply("POST", kCoaches, listReply(rows(coachRow, 4, 1)));
    server.reply("POST", kPosts, listReply(rows(postRow, 8, 1)));
    // The detail requests are refused because the test looks only at which screen opens and which
    // id it was given, both of which are known before a reply.
    server.reply("POST", "/app/userPersonaInfo/findOne", jsonReply(500, "教练不存在"));
    server.reply("POST", "/app/serveRole/findDetail", jsonReply(500, "内容不存在"));
    auto coaches = openList<FNProfessionalCoachVC>();
    coaches->didSelectRowAtIndexPath(table(*coaches), ui::IndexPath::forRow(0, 0));
    app.settle();
    auto* coachPage = dynamic_cast<FNCoachDetailsVC*>(top());
    ASSERT_TRUE(coachPage);
    EXPECT_EQ(coachPage->userUid, "10104");
    waitForReplies();

    auto talents = openList<FNSkiAssistantVC>();
    EXPECT_EQ(talents->heightForRowAtIndexPath(table(*talents), ui::IndexPath::forRow(0, 0)), 351);
    talents->didSelectRowAtIndexPath(table(*talents), ui::IndexPath::forRow(0, 0));
    app.settle();
    auto* details = dynamic_cast<FNTheContentPostDetailsVC*>(top());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->type, 1);
    EXPECT_EQ(details->tmodel.itemId, 8);
    waitForReplies();
    navigation->popViewController(false);
    app.settle();
    // The cell is fetched after the details have been popped. Its picture button leads to the
    // poster's profile, while the row around it leads to the post.
    auto* cell = dynamic_cast<FNSkiAssistantCell*>(table(*talents).cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    viewIn<ui::Button>(*cell, "userIcon").sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    app.settle();
    auto* profile = dynamic_cast<FNSkiingPersonalDetailsVC*>(top());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userUid, "10308");
    waitForReplies();
}

// --- Smart matching

class Matching : public Lobby {
public:
    // Puts a plain screen on the stack, shows the form over it and lets half a second pass, so
    // that it is in place before a test touches it.
    std::shared_ptr<FNIntelligentMatchingView> showForm()
    {
        open<ui::ViewController>();
        form = FNIntelligentMatchingView::initClick([this](const Json& criteria) {
            got.push_back(criteria);
            // Records whether the form is still in the window at the moment of the answer. The
            // member is already set by then, because the answer comes after a tap on the shown
            // form.
            stillShown = form && form->superview();
        });
        form->show();
        app.advance(0.5);
        app.settle();
        return form;
    }
    // Sends the touch straight to the button and then moves the clock on, so that a change of
    // layout or a closing that takes time is over before the next step.
    void tap(ui::Button& button)
    {
        button.sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        app.advance(0.5);
        app.settle();
    }
    static ui::Button& button(FNIntelligentMatchingView& form, const char* id) { return viewIn<ui::Button>(form, id); }
    std::vector<Json> got;
    bool stillShown = false;
    std::shared_ptr<FNIntelligentMatchingView> form;
};

TEST_F(Matching, TheCriteriaFollowTheChoicesInTheirOrder)
{
    struct Case {
        const char* name;
        std::function<void(Matching&, FNIntelligentMatchingView&)> act;
        Json expected;
    };
    // The service types are listed in the order they were chosen: ticket pooling and then
    // accompanying give "3,1". The "type" key exists only for role 2, and an untouched form stands
    // for role 1, sex 2, no number and resort 0.
    const Case cases[] = {
        { "untouched", [](Matching&, FNIntelligentMatchingView&) {}, Json { { "roleType", 1 }, { "number", "" }, { "sex", 2 }, { "snowId", 0 } } },
        { "ticket then accompany",
            [](Matching& t, FNIntelligentMatchingView& f) {
                t.tap(button(f, "AmateurBtn"));
                t.tap(button(f, "ticketpoolingBtn"));
                t.tap(button(f, "skaterBtn"));
            },
            Json { { "roleType", 2 }, { "number", "" }, { "sex", 2 }, { "snowId", 0 }, { "type", "3,1" } } },
        { "unselected",
            [](Matching& t, FNIntelligentMatchingView& f) {
                t.tap(button(f, "AmateurBtn"));
                t.tap(button(f, "skaterBtn"));
                t.tap(button(f, "CarPoolingBtn"));
                // A second tap on a type takes it out again. Here 1 was chosen before 2 and then
                // removed, which leaves "2" without a stray comma.
                t.tap(button(f, "skaterBtn"));
                t.tap(button(f, "nanBtn"));
                viewIn<ui::TextField>(f, "numberField").setText("3");
            },
            Json { { "roleType", 2 }, { "number", "3" }, { "sex", 1 }, { "snowId", 0 }, { "type", "2" } } },
        { "back to coach drops the types",
            [](Matching& t, FNIntelligentMatchingView& f) {
                t.tap(button(f, "AmateurBtn"));
                t.tap(button(f, "CarPoolingBtn"));
                t.tap(button(f, "professionBtn"));
            },
            Json { { "roleType", 1 }, { "number", "" }, { "sex", 2 }, { "snowId", 0 } } },
        { "and forth keeps them",
            [](Matching& t, FNIntelligentMatchingView& f) {
                t.tap(button(f, "AmateurBtn"));
                t.tap(button(f, "CarPoolingBtn"));
                // Going to the coach role leaves the types out of the criteria but does not forget
                // them, so they are back when the role is changed again.
                t.tap(button(f, "professionBtn"));
                t.tap(button(f, "AmateurBtn"));
            },
            Json { { "roleType", 2 }, { "number", "" }, { "sex", 2 }, { "snowId", 0 }, { "type", "2" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        got.clear();
        auto shown = showForm();
        c.act(*this, *shown);
        tap(button(*shown, "matchButton"));
        // The answers are cleared for each case, so exactly one here means that the button answers
        // once.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.expected);
        EXPECT_TRUE(stillShown); // the block runs before the form goes
        EXPECT_FALSE(shown->superview());
    }
}

TEST_F(Matching, TheCardGrowsUpwardForTheServiceTypes)
{
    auto shown = showForm();
    const auto& screen = ui::Screen::main();
    const double scale = screen.width / 375;
    EXPECT_TRUE(button(*shown, "skaterBtn").isHidden());
    EXPECT_EQ(viewIn(*shown, "NumberPeopleLabel").frame().y(), std::ceil(130 * scale));
    // The lower edge is the fixed line of the card. It is noted before the first change and must
    // be the same after growing and after shrinking.
    const double bottom = shown->alertView->frame().maxY();
    tap(button(*shown, "AmateurBtn"));
    EXPECT_FALSE(button(*shown, "skaterBtn").isHidden());
    // The row of service types adds 36 points at a width of 375: the height goes from 437 to 473
    // and the label below the types from 130 to 166.
    EXPECT_EQ(shown->alertView->frame().height(), std::ceil(473 * scale));
    EXPECT_EQ(viewIn(*shown, "NumberPeopleLabel").frame().y(), std::ceil(166 * scale));
    EXPECT_DOUBLE_EQ(shown->alertView->frame().maxY(), bottom);
    tap(button(*shown, "professionBtn"));
    EXPECT_TRUE(button(*shown, "skaterBtn").isHidden());
    EXPECT_EQ(shown->alertView->frame().height(), std::ceil(437 * scale));
    EXPECT_DOUBLE_EQ(shown->alertView->frame().maxY(), bottom);
    // The rows under "人数" follow it.
    EXPECT_GT(button(*shown, "matchButton").frame().y(), button(*shown, "selectedView").frame().maxY());
    EXPECT_LE(button(*shown, "cancelBtn").frame().maxY(), shown->alertView->frame().height());
}

TEST_F(Matching, TheMaskAndCancelCloseWithoutAnswering)
{
    auto shown = showForm();
    tap(button(*shown, "cancelBtn"));
    EXPECT_FALSE(shown->superview());
    shown = showForm();
    // The point lies near the top left corner of the screen, outside the card, so the tap lands on
    // the mask around it.
    ASSERT_TRUE(driver.raw().tapAt({ 20, 40 }).ok);
    app.advance(0.5);
    app.settle();
    EXPECT_FALSE(shown->superview());
    EXPECT_TRUE(got.empty());
}

TEST_F(Matching, TheResortDropdownOpensUnderTheFieldAndNamesTheChoice)
{
    auto shown = showForm();
    tap(button(*shown, "selectedView"));
    waitForReplies();
    FNRankingSkiResortView* dropdown = nullptr;
    // The dropdown is looked for in the window and not in the form, because it is placed there as
    // a view of its own beside the form.
    for (const auto& child : ui::Application::shared().keyWindow()->subviews())
        if (auto* found = dynamic_cast<FNRankingSkiResortView*>(child.get()))
            dropdown = found;
    ASSERT_TRUE(dropdown);
    auto* alertView = findViewNamed(*dropdown, "alertView");
    ASSERT_TRUE(alertView);
    // The field's frame is relative to its parent, while the dropdown lies in the window; both
    // have to be in window coordinates before they can be compared.
    const ui::Rect field = button(*shown, "selectedView").convertRectTo(button(*shown, "selectedView").bounds(), nullptr);
    // 375 points wide: the card's inset is the 10 points of the offset.
    ASSERT_EQ(ui::Screen::main().width, 375);
    EXPECT_DOUBLE_EQ(alertView->frame().x(), field.x());
    EXPECT_DOUBLE_EQ(alertView->frame().width(), field.width());
    // The list overlaps the lower edge of the field by 6 points.
    EXPECT_DOUBLE_EQ(alertView->frame().y(), field.maxY() - 6);
    auto* resorts = findViewNamed<ui::TableView>(*dropdown, "tableview");
    ASSERT_TRUE(resorts);
    ASSERT_EQ(resorts->numberOfRowsInSection(0), 2);
    // The first row is the resort with the id 12 from the fixture's reply. The name goes on the
    // field, and the criteria later carry the id as a number, unlike the filters of the two lists,
    // which send text.
    resorts->delegate()->didSelectRowAtIndexPath(*resorts, ui::IndexPath::forRow(0, 0));
    app.advance(0.5);
    app.settle();
    EXPECT_EQ(button(*shown, "selectedView").currentTitle(), "渔阳滑雪场");
    EXPECT_TRUE(viewIn(*shown, "selectLabel").isHidden());
    tap(button(*shown, "matchButton"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["snowId"], 12);
}

// --- Results

TEST_F(Lobby, ResultsAskByTheRoleAndSendTheCriteriaUnchanged)
{
    struct Case {
        Json criteria;
        const char* path; // nullptr: nothing asked
        const char* header;
    };
    // The criteria mix texts and numbers on purpose: "number" is a text while "sex" and "snowId"
    // are numbers, and they must reach the server in those types.
    const Json talent { { "roleType", 2 }, { "number", "2" }, { "sex", 1 }, { "snowId", 3 }, { "type", "3,1" } };
    const Json coach { { "roleType", 1 }, { "number", "" }, { "sex", 2 }, { "snowId", 0 } };
    const Case cases[] = {
        { coach, "/app/userPersonaInfo/matching", "专业教练" },
        { talent, "/app/serveRole/matching", "滑雪达人" },
        { Json { { "roleType", 3 } }, nullptr, "" },
        { Json(), nullptr, "" },
    };
    server.reply("POST", "/app/userPersonaInfo/matching", listReply(rows(coachRow, 0, 10)));
    server.reply("POST", "/app/serveRole/matching", listReply(rows(postRow, 0, 7)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criteria.dump());
        server.clearRequests();
        // The criteria are given to the screen before it opens, since it asks for its results at
        // once.
        auto results = open<FNMatchingResultVC>([&](FNMatchingResultVC& screen) { screen.setDataDict(c.criteria); });
        waitForReplies();
        EXPECT_EQ(viewIn<ui::Label>(*results, "headerLabel").text(), c.header);
        // Requests to both paths are added up, so a request to the wrong one, or to both, is
        // noticed.
        const size_t asked = server.requests("/app/userPersonaInfo/matching").size() + server.requests("/app/serveRole/matching").size();
        // An unknown role or null criteria ask nothing and leave the header empty, so there is no
        // body to compare.
        if (!c.path) {
            EXPECT_EQ(asked, 0u);
            continue;
        }
        ASSERT_EQ(asked, 1u);
        const auto body = bodies(c.path).front();
        // The whole body is compared: the criteria sit under "data" exactly as given, with nothing
        // added to them.
        EXPECT_EQ(body, (Json { { "page", 1 }, { "size", 10 }, { "data", c.criteria } }));
    }
}

TEST_F(Lobby, ResultsPageByTenAndSayWhenNothingMatched)
{
    const Json coach { { "roleType", 1 }, { "number", "" }, { "sex", 2 }, { "snowId", 0 } };
    // Two replies for one request each: the opening takes the full page of ten, and scrolling to
    // the end takes the empty one.
    server.replyOnce("POST", "/app/userPersonaInfo/matching", devserver::Reply::json(listReply(rows(coachRow, 0, 10))));
    server.replyOnce("POST", "/app/userPersonaInfo/matching", devserver::Reply::json(listReply(Json::array())));
    auto results = open<FNMatchingResultVC>([&](FNMatchingResultVC& screen) { screen.setDataDict(coach); });
    waitForReplies();
    EXPECT_EQ(results->testView().coachListArray.size(), 10u);
    EXPECT_EQ(results->testView().footerState, NetPagerFooterState::Idle);
    EXPECT_EQ(results->heightForRowAtIndexPath(table(*results), ui::IndexPath::forRow(0, 0)), 140);
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    EXPECT_EQ(results->testView().coachListArray.size(), 10u);
    EXPECT_EQ(results->testView().footerState, NetPagerFooterState::NoMoreData);
    // Row 3 was built as coach 3, so the page that opens must carry the userUid "10103".
    results->didSelectRowAtIndexPath(table(*results), ui::IndexPath::forRow(3, 0));
    server.reply("POST", "/app/userPersonaInfo/findOne", jsonReply(500, "教练不存在"));
    app.settle();
    auto* page = dynamic_cast<FNCoachDetailsVC*>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userUid, "10103");
    waitForReplies();

    server.reply("POST", "/app/serveRole/matching", listReply(Json::array()));
    auto none = open<FNMatchingResultVC>([&](FNMatchingResultVC& screen) { screen.setDataDict(Json { { "roleType", 2 }, { "type", "" } }); });
    waitForReplies();
    // The height for the talent role does not need a row to exist: the list is empty here, and 363
    // is still the answer.
    EXPECT_EQ(none->heightForRowAtIndexPath(table(*none), ui::IndexPath::forRow(0, 0)), 363);

    EXPECT_TRUE(lobbyEmptyViewShows(table(*none)));
    EXPECT_TRUE(driver.shows("未匹配到符合您要求的内容"));
    for (const auto& child : table(*none).subviews())
        if (auto* empty = dynamic_cast<LPNoDataView*>(child.get())) {
            EXPECT_EQ(empty->label->font(), ui::Font::system(15, ui::FontWeight::Medium));
            EXPECT_EQ(empty->label->textColor(), ui::Color::rgb255(0x1D, 0x25, 0x3D));
        }
    EXPECT_EQ(none->testView().footerState, NetPagerFooterState::Hidden);
    // A post whose resorts wrap onto a second row gets a row that much taller.
    Json posts = Json::array({ Json { { "id", 1 }, { "snowResortsId", "1" }, { "severVOList", Json::array({ Json { { "id", 1 }, { "name", "太舞" } } }) } },
        Json { { "id", 2 }, { "snowResortsId", "1,2,3" },
            { "severVOList",
                Json::array({ Json { { "id", 1 }, { "name", "万龙滑雪场" } }, Json { { "id", 2 }, { "name", "万龙夜场" } },
                    Json { { "id", 3 }, { "name", "富龙四季滑雪场" } } }) } } });
    server.reply("POST", "/app/serveRole/matching", listReply(posts));
    auto talents = open<FNMatchingResultVC>([&](FNMatchingResultVC& screen) { screen.setDataDict(Json { { "roleType", 2 }, { "type", "" } }); });
    waitForReplies();
    ASSERT_EQ(talents->testView().talentListArray.size(), 2u);
    EXPECT_EQ(talents->heightForRowAtIndexPath(table(*talents), ui::IndexPath::forRow(0, 0)), 363);
    // With these names the third chip does not fit beside the first two and starts a second row,
    // which adds one step of 47 to the 363.
    EXPECT_EQ(talents->heightForRowAtIndexPath(table(*talents), ui::IndexPath::forRow(1, 0)), 363 + 47);
    auto* wrapped = dynamic_cast<FNSkiAssistantCell*>(table(*talents).cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(wrapped);
    // The row's extra height is of use only if the cell wraps its chips, so the flag and the
    // height have to go together.
    EXPECT_TRUE(wrapped->wrapsResortChips);
}

TEST_F(Lobby, TheCentreButtonPushesANewResultsScreenForEachConfirmation)
{
    // Both lists get rows, so the texts "教练0" and "帖子0" show which of them is in front.
    server.reply("POST", kCoaches, listReply(rows(coachRow, 0, 2)));
    server.reply("POST", kPosts, listReply(rows(postRow, 0, 2)));
    server.reply("POST", "/app/userPersonaInfo/matching", listReply(Json::array()));
    auto centre = open<FNAidCenterVC>();
    waitForReplies();
    EXPECT_TRUE(driver.shows("教练0"));
    ASSERT_TRUE(driver.tap("#centerButton"));
    app.advance(0.5);
    app.settle();
    ASSERT_TRUE(driver.tap("#cancelBtn"));
    app.advance(0.5);
    app.settle();
    // Cancelling the form must leave the centre on top, without a results screen.
    EXPECT_EQ(top(), centre.get());
    ASSERT_TRUE(driver.tap("#centerButton"));
    app.advance(0.5);
    app.settle();
    ASSERT_TRUE(driver.tap("#matchButton"));
    app.advance(0.5);
    app.settle();
    auto* results = dynamic_cast<FNMatchingResultVC*>(top());
    ASSERT_TRUE(results);
    // The form is confirmed untouched, so the results screen receives the default criteria in
    // full, including the empty number and the resort 0.
    EXPECT_EQ(results->testView().dataDict, (Json { { "roleType", 1 }, { "number", "" }, { "sex", 2 }, { "snowId", 0 } }));
    waitForReplies();
    // A swipe in the lobby moves between the two lists.
    navigation->popViewController(false);
    app.settle();
    ASSERT_TRUE(driver.tap("滑雪达人"));
    waitForReplies();
    // The change is made through the title of the second list; the selected title and the visible
    // post must then agree.
    EXPECT_EQ(viewIn<category::TitleBar>(*centre, "lobbyTabs").selectedIndex(), 1);
    EXPECT_TRUE(driver.shows("帖子0"));
}

}
