// Lit snow fields: the two tabs with their counts, the search, paging, another user's fields,
// and the new lit point popup's type-ahead.
#include "SnowMapFixture.h"

#include "firna/snowmap/FNLightedSnowFieldListVC.h"
#include "firna/snowmap/FNLightedSnowFieldVC.h"
#include "firna/snowmap/FNPunchSnowCell.h"
#include "firna/snowmap/FNPunchSnowVC.h"
#include "firna/snowmap/FNUPLoadNewSnowPoint.h"
#include "platform/sdk/refresh/RefreshFooter.h"

namespace {

const char* const kFind = "/app/userSnow/find";

std::string fields(int count, int total)
{
    core::Json list = core::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "id", i + 1 }, { "name", "雪场" + std::to_string(i) }, { "address", "吉林" }, { "date", "2025-12-01 10:00" }, { "type", 1 } });
    return snowReply(200, "成功", core::Json { { "pages", 2 }, { "total", total }, { "list", list } }.dump());
}

class LitFields : public SnowMapTest {
protected:
    std::vector<core::Json> bodies()
    {
        std::vector<core::Json> out;
        for (auto& r : server.requests(kFind))
            out.push_back(r.json());
        return out;
    }
    static core::Json query(int page, int type, const std::string& name, const std::string& uid = "")
    {
        return core::Json { { "page", page }, { "size", 20 }, { "data", { { "userUid", uid }, { "type", type }, { "name", name } } } };
    }
};

TEST_F(LitFields, TabsShowCountsOnlyOnceTheyArriveAndNeverInventedNumbers)
{
    devserver::Reply held = devserver::Reply::json(fields(7, 7));
    held.held = true;
    server.reply("POST", kFind, held);
    auto screen = open<FNLightedSnowFieldVC>();
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() >= 3; }));
    EXPECT_EQ(screen->categoryView->titles(), (std::vector<std::string> { "已点亮(--)", "未点亮(--)" }));
    server.release();
    app.waitForReplies();
    app.settle();
    EXPECT_EQ(screen->categoryView->titles(), (std::vector<std::string> { "已点亮(7)", "未点亮(7)" }));
}

TEST_F(LitFields, ACountThatFailsStaysUnknown)
{
    server.reply("POST", kFind, snowReply(500, "服务繁忙"));
    auto screen = open<FNLightedSnowFieldVC>();
    app.waitForReplies();
    app.settle();
    EXPECT_EQ(screen->categoryView->titles(), (std::vector<std::string> { "已点亮(--)", "未点亮(--)" }));
    EXPECT_TRUE(driver.showsToast("服务繁忙"));
    server.reply("POST", kFind, fields(7, 7));
    screen->getLightSnowResortList();
    app.waitForReplies();
    app.settle();
    EXPECT_EQ(screen->categoryView->titles(), (std::vector<std::string> { "已点亮(7)", "未点亮(--)" }));
}

TEST_F(LitFields, TheSearchReloadsTheShownPagesWithTheNameAndPagingFollowsTheRule)
{
    server.reply("POST", kFind, fields(20, 23));
    auto screen = open<FNLightedSnowFieldVC>();
    app.waitForReplies();
    auto* lit = dynamic_cast<FNLightedSnowFieldListVC*>(screen->listContainerView->page(0));
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->list->ArrList.size(), 20u);
    EXPECT_EQ(lit->list->page(), 2);
    EXPECT_TRUE(lit->uploadButton->isHidden());
    // The list ends within its page, the upload button's place under it.
    lit->view()->layoutIfNeeded();
    EXPECT_EQ(lit->list->tableview->frame().maxY(), lit->uploadButton->frame().y() - 10);
    EXPECT_LE(lit->uploadButton->frame().maxY(), lit->view()->bounds().height());
    // The counts and the lit page's first load.
    auto sent = bodies();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(std::find(sent.begin(), sent.end(), query(1, 1, "")), sent.end());

    server.reply("POST", kFind, fields(3, 23));
    ASSERT_TRUE(driver.tap("#tableview"));
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    app.waitForReplies();
    EXPECT_EQ(lit->list->ArrList.size(), 23u);
    EXPECT_EQ(bodies().back(), query(2, 1, ""));

    server.reply("POST", kFind, fields(5, 5));
    ASSERT_TRUE(driver.type("#searchField", "北大湖"));
    ASSERT_TRUE(driver.pressReturn("#searchField"));
    app.waitForReplies();
    EXPECT_EQ(bodies().back(), query(1, 1, "北大湖")) << "only the lit page exists yet";
    EXPECT_EQ(lit->list->ArrList.size(), 5u);
    EXPECT_FALSE(screen->listContainerView->page(1));

    screen->categoryView->selectItemAtIndex(1);
    app.waitForReplies();
    EXPECT_EQ(bodies().back(), query(1, 2, "")) << "a page made later starts unfiltered";
    auto* unlit = dynamic_cast<FNNorLightedSnowFieldListVC*>(screen->listContainerView->page(1));
    ASSERT_TRUE(unlit);
    unlit->view()->layoutIfNeeded();
    EXPECT_EQ(unlit->list->tableview->frame(), unlit->view()->bounds());
    auto cell = std::dynamic_pointer_cast<FNPunchSnowCell>(unlit->list->cellForRowAtIndexPath(*unlit->list->tableview, ui::IndexPath { 0, 0 }));
    EXPECT_TRUE(cell->snowTime->isHidden());
    auto litCell = std::dynamic_pointer_cast<FNPunchSnowCell>(lit->list->cellForRowAtIndexPath(*lit->list->tableview, ui::IndexPath { 0, 0 }));
    EXPECT_EQ(litCell->snowTime->text(), "点亮时间：2025-12-01 10:00");
    EXPECT_EQ(screen->categoryView->titles()[0], "已点亮(23)") << "a search does not change the counts";
}

TEST_F(LitFields, AnotherUsersFieldsAreAskedByTheirIdAndNamedInTheTitle)
{
    server.reply("POST", kFind, fields(0, 0));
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
    EXPECT_EQ(bodies().back(), query(1, 1, "万龙", "10042"));
    EXPECT_EQ(screen->list->ArrList.size(), 5u);
}

TEST_F(LitFields, ThePopupPutsTheFirstMatchingResortIntoTheField)
{
    open<FNLightedSnowFieldVC>();
    app.waitForReplies();
    std::vector<std::string> results;
    auto popup = std::make_shared<FNUPLoadNewSnowPoint>([&](const std::string& text) { results.push_back(text); });
    popup->show();
    app.advance(0.6);
    EXPECT_TRUE(popup->textField->isFirstResponder()) << "the keyboard opens half a second after the card";

    server.reply("POST", "/app/snowResorts/find", snowReply(200, "成功", R"({"list":[{"id":"1","name":"北大湖滑雪场"}]})"));
    ASSERT_TRUE(driver.type("#textField", "北"));
    app.waitForReplies();
    EXPECT_EQ(popup->textField->text(), "北大湖滑雪场");
    EXPECT_EQ(popup->inputString, "北");
    EXPECT_EQ(server.requests("/app/snowResorts/find").back().json(), core::Json::parse(R"({"page":1,"size":20,"data":{"name":"北"}})"));

    server.reply("POST", "/app/snowResorts/find", snowReply(200, "成功", R"({"list":[]})"));
    ASSERT_TRUE(driver.type("#textField", "X"));
    app.waitForReplies();
    EXPECT_EQ(popup->textField->text(), "北大湖滑雪场X") << "no match keeps what was typed";

    ASSERT_TRUE(driver.tap("#confirmButton"));
    app.advance(0.5);
    EXPECT_EQ(results, std::vector<std::string> { "北大湖滑雪场X" });
    EXPECT_FALSE(popup->superview()) << "confirming closes the popup";

    auto second = std::make_shared<FNUPLoadNewSnowPoint>([&](const std::string& text) { results.push_back(text); });
    second->show();
    app.advance(0.5);
    ASSERT_TRUE(driver.tap("#cancelButton"));
    app.advance(0.1);
    EXPECT_EQ(second->alertView->transform().scaleX, 0.4) << "the card shrinks to 0.4 as it slides away";
    app.advance(0.4);
    EXPECT_EQ(second->alertView->transform().scaleX, 1) << "and takes its size back once gone";
    EXPECT_EQ(results.size(), 1u) << "cancel hands nothing back";
    EXPECT_FALSE(second->superview());
}

}
