// Lit snow fields: the two tabs with their counts, the search, paging, another user's fields,
// and the new lit point popup's type-ahead.
#include "SnowMapFixture.h"

#include "firna/common/DeviceUtils.h"
#include "firna/snowmap/FNLightedSnowFieldListVC.h"
#include "firna/snowmap/FNLightedSnowFieldVC.h"
#include "firna/snowmap/FNNorLightedSnowFieldListVC.h"
#include "firna/snowmap/FNPunchSnowCell.h"
#include "firna/snowmap/FNPunchSnowVC.h"
#include "firna/snowmap/FNUPLoadNewSnowPoint.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include "ScreenViews.h"

namespace {

const char* const kFind = "/app/userSnow/find";

// Makes a find reply with `count` rows and a separate `total`: the rows fill the table, the total
// goes into the tab title. fields(20, 23) thus gives 20 rows and a title of 23. The page number
// limit is fixed at 2, so a second page can be asked for after the first, and each row carries a
// date whichever type was asked for.
std::string fields(int count, int total)
{
    core::Json list = core::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "id", i + 1 }, { "name", "雪场" + std::to_string(i) }, { "address", "吉林" }, { "date", "2025-12-01 10:00" }, { "type", 1 } });
    return snowReply(200, "成功", core::Json { { "pages", 2 }, { "total", total }, { "list", list } }.dump());
}

class LitFields : public SnowMapTest {
protected:
    // The find requests in the order the server recorded them, so back() is the latest one.
    std::vector<core::Json> bodies()
    {
        std::vector<core::Json> out;
        for (auto& r : server.requests(kFind))
            out.push_back(r.json());
        return out;
    }
    std::vector<std::string> titles() { return viewNamed<category::TitleBar>(driver, "categoryView").titles(); }
    // Looks inside one given page, since the lit and the unlit page both name their table
    // \"tableview\".
    static ui::TableView& table(ui::ViewController& page) { return *findViewNamed<ui::TableView>(*page.view(), "tableview"); }
    // The whole body a find request should have. Tests compare it with ==, so an extra or missing
    // key fails as well as a wrong value.
    static core::Json query(int page, int type, const std::string& name, const std::string& uid = "")
    {
        return core::Json { { "page", page }, { "size", 20 }, { "data", { { "userUid", uid }, { "type", type }, { "name", name } } } };
    }
};

TEST_F(LitFields, TabsShowCountsOnlyOnceTheyArriveAndNeverInventedNumbers)
{
    devserver::Reply held = devserver::Reply::json(fields(7, 7));
    // A held reply keeps the requests open, which lets the test read the titles before a count has
    // arrived.
    held.held = true;
    server.reply("POST", kFind, held);
    open<FNLightedSnowFieldVC>();
    // Two counts and the lit page's list make three requests. Waiting for all three to be held
    // proves that the counts were asked for and are still unanswered when the titles are read.
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() >= 3; }));
    EXPECT_EQ(titles(), (std::vector<std::string> { "已点亮(--)", "未点亮(--)" }));
    server.release();
    app.waitForReplies();
    app.settle();
    EXPECT_EQ(titles(), (std::vector<std::string> { "已点亮(7)", "未点亮(7)" }));
}

TEST_F(LitFields, ACountThatFailsStaysUnknown)
{
    // The error is the status inside the JSON body; its message is what the toast shows.
    server.reply("POST", kFind, snowReply(500, "服务繁忙"));
    open<FNLightedSnowFieldVC>();
    app.waitForReplies();
    app.settle();
    EXPECT_EQ(titles(), (std::vector<std::string> { "已点亮(--)", "未点亮(--)" }));
    EXPECT_TRUE(driver.showsToast("服务繁忙"));
    // The lit count arrives, the other fails: only the lit tab gets a number.
    server.respond("POST", kFind, [](const devserver::RecordedRequest& request) {
        // Type 1 is the lit list and count. Answering by type keeps the two counts apart whatever
        // order their requests come in.
        return request.json()["data"]["type"] == 1 ? devserver::Reply::json(fields(7, 7)) : devserver::Reply::json(snowReply(500, "服务繁忙"));
    });
    open<FNLightedSnowFieldVC>();
    app.waitForReplies();
    app.settle();
    EXPECT_EQ(titles(), (std::vector<std::string> { "已点亮(7)", "未点亮(--)" }));
}

TEST_F(LitFields, TheSearchReloadsTheShownPagesWithTheNameAndPagingFollowsTheRule)
{
    server.reply("POST", kFind, fields(20, 23));
    open<FNLightedSnowFieldVC>();
    app.waitForReplies();
    auto& pages = viewNamed<category::ListContainer>(driver, "listContainerView");
    auto* lit = dynamic_cast<FNLightedSnowFieldListVC*>(pages.page(0));
    ASSERT_TRUE(lit);
    EXPECT_EQ(table(*lit).numberOfRowsInSection(0), 20);
    // After a load, page holds the number to ask for next, which the scroll below sends as 2.
    EXPECT_EQ(lit->testView().page, 2);
    auto* uploadButton = findViewNamed<ui::Button>(*lit->view(), "uploadButton");
    ASSERT_TRUE(uploadButton);
    EXPECT_TRUE(uploadButton->isHidden());
    // The list ends 10 above the upload button's place, though the button is hidden.
    lit->view()->layoutIfNeeded();
    // The frames are compared only after layoutIfNeeded, since they would otherwise be those from
    // before the layout.
    EXPECT_EQ(table(*lit).frame().y(), 0);
    EXPECT_EQ(table(*lit).frame().maxY(), uploadButton->frame().y() - 10);
    EXPECT_EQ(uploadButton->frame().maxY(), lit->view()->bounds().height() - 10 - DeviceUtils::vg_safeDistanceBottom());
    // The counts and the lit page's first load.
    auto sent = bodies();
    ASSERT_EQ(sent.size(), 3u);
    // The list request may be any of the three, so the check does not depend on the order of
    // sending.
    EXPECT_NE(std::find(sent.begin(), sent.end(), query(1, 1, "")), sent.end());

    // The second page is added to the first, 20 + 3 = 23 rows, and does not replace it.
    server.reply("POST", kFind, fields(3, 23));
    ASSERT_TRUE(driver.tap("#tableview"));
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    app.waitForReplies();
    EXPECT_EQ(table(*lit).numberOfRowsInSection(0), 23);
    EXPECT_EQ(bodies().back(), query(2, 1, ""));

    // A search starts over at page 1 and replaces the 23 rows with 5. This reply also has a total
    // of 5, which the title check at the end relies on.
    server.reply("POST", kFind, fields(5, 5));
    ASSERT_TRUE(driver.type("#searchField", "北大湖"));
    ASSERT_TRUE(driver.pressReturn("#searchField"));
    app.waitForReplies();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the search takes the keyboard off the results";
    EXPECT_EQ(bodies().back(), query(1, 1, "北大湖")) << "only the lit page exists yet";
    EXPECT_EQ(table(*lit).numberOfRowsInSection(0), 5);
    EXPECT_FALSE(pages.page(1));

    // Selecting the tab is what creates the unlit page, so its first request is sent here, with
    // type 2.
    viewNamed<category::TitleBar>(driver, "categoryView").selectItemAtIndex(1);
    app.waitForReplies();
    EXPECT_EQ(bodies().back(), query(1, 2, "")) << "a page made later starts unfiltered";
    auto* unlit = dynamic_cast<FNNorLightedSnowFieldListVC*>(pages.page(1));
    ASSERT_TRUE(unlit);
    unlit->view()->layoutIfNeeded();
    // This page keeps no room for an upload button; its table fills the whole view.
    EXPECT_EQ(table(*unlit).frame(), unlit->view()->bounds());
    // The cell is taken from the data source, so the check does not depend on which rows are on
    // screen. The reply has a date for this row too, so the hidden label is the unlit page's doing
    // and not a lack of data.
    auto cell = std::dynamic_pointer_cast<FNPunchSnowCell>(table(*unlit).dataSource()->cellForRowAtIndexPath(table(*unlit), ui::IndexPath { 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(findViewNamed<ui::Label>(*cell, "snowTime")->isHidden());
    auto litCell = std::dynamic_pointer_cast<FNPunchSnowCell>(table(*lit).dataSource()->cellForRowAtIndexPath(table(*lit), ui::IndexPath { 0, 0 }));
    ASSERT_TRUE(litCell);
    EXPECT_EQ(findViewNamed<ui::Label>(*litCell, "snowTime")->text(), "点亮时间：2025-12-01 10:00");
    // The title keeps the 23 from the opening count although the search reply said 5.
    EXPECT_EQ(titles()[0], "已点亮(23)") << "a search does not change the counts";
}

TEST_F(LitFields, AnotherUsersFieldsAreAskedByTheirIdAndNamedInTheTitle)
{
    server.reply("POST", kFind, fields(0, 0));
    // The id is set while the screen is being opened, because the request sent on opening already
    // carries it.
    auto screen = open<FNPunchSnowVC>([](FNPunchSnowVC& s) {
        s.setUserUid("10042");
        s.setName("");
    });
    app.waitForReplies();
    EXPECT_EQ(screen->title(), "APP用户点亮的雪场");
    EXPECT_EQ(bodies().back(), query(1, 1, "", "10042"));
    ASSERT_TRUE(driver.findVisible("class:LPNoDataView")) << "an empty list shows the empty view";
    server.reply("POST", kFind, fields(5, 5));
    ASSERT_TRUE(driver.type("#searchTF", "万龙"));
    ASSERT_TRUE(driver.tap("#searchButton"));
    app.waitForReplies();
    // The name filter is added to the user's id; losing the id here would search the signed-in
    // user's fields instead.
    EXPECT_EQ(bodies().back(), query(1, 1, "万龙", "10042"));
    EXPECT_EQ(viewNamed<ui::TableView>(driver, "tableview").numberOfRowsInSection(0), 5);
}

TEST_F(LitFields, ThePopupPutsTheFirstMatchingResortIntoTheField)
{
    open<FNLightedSnowFieldVC>();
    app.waitForReplies();
    // Both popups below write to this list, so a size of 1 at the end shows that the cancelled one
    // added nothing.
    std::vector<std::string> results;
    auto popup = std::make_shared<FNUPLoadNewSnowPoint>([&](const std::string& text) { results.push_back(text); });
    popup->show();
    app.advance(0.6);
    auto* textField = findViewNamed<ui::TextField>(*popup, "textField");
    ASSERT_TRUE(textField);
    EXPECT_TRUE(textField->isFirstResponder()) << "the keyboard opens half a second after the card";

    // The reply is put in place before typing, since the typing itself sends the request.
    server.reply("POST", "/app/snowResorts/find", snowReply(200, "成功", R"({"list":[{"id":"1","name":"北大湖滑雪场"}]})"));
    ASSERT_TRUE(driver.type("#textField", "北"));
    app.waitForReplies();
    EXPECT_EQ(textField->text(), "北大湖滑雪场");
    // The field now shows the full name, but inputString keeps the one character typed, and that
    // is what the server was asked for.
    EXPECT_EQ(popup->testView().inputString, "北");
    EXPECT_EQ(server.requests("/app/snowResorts/find").back().json(), core::Json::parse(R"({"page":1,"size":20,"data":{"name":"北"}})"));

    server.reply("POST", "/app/snowResorts/find", snowReply(200, "成功", R"({"list":[]})"));
    // The X goes after the name already filled in, so the text sought is the whole of it plus X.
    ASSERT_TRUE(driver.type("#textField", "X"));
    app.waitForReplies();
    EXPECT_EQ(textField->text(), "北大湖滑雪场X") << "no match keeps what was typed";

    ASSERT_TRUE(driver.tap("#confirmButton"));
    app.advance(0.5);
    EXPECT_EQ(results, std::vector<std::string> { "北大湖滑雪场X" });
    EXPECT_FALSE(popup->superview()) << "confirming closes the popup";

    auto second = std::make_shared<FNUPLoadNewSnowPoint>([&](const std::string& text) { results.push_back(text); });
    second->show();
    app.advance(0.5);
    ASSERT_TRUE(driver.tap("#cancelButton"));
    app.advance(0.1);
    // The animated value is compared 0.1 s into the closing; the later check needs the animation
    // to have ended, which restores the scale for a next showing.
    EXPECT_EQ(findViewNamed(*second, "alertView")->transform().scaleX, 0.4) << "the card shrinks to 0.4 as it slides away";
    app.advance(0.4);
    EXPECT_EQ(findViewNamed(*second, "alertView")->transform().scaleX, 1) << "and takes its size back once gone";
    EXPECT_EQ(results.size(), 1u) << "cancel hands nothing back";
    EXPECT_FALSE(second->superview());
}

}
