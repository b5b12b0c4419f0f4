/*
 * Tests how paged lists load, end and show their footer, first on the pager alone and then through
 * the resort list screen with a fake server. Both levels take their data from page(), so they see
 * the same shape of reply. The screen tests read the recorded request bodies to learn which
 * searches were sent and in what order.
 */
#include "SnowMapFixture.h"

#include "firna/net/NetPager.h"
#include "firna/snowmap/FNMarketPointController.h"
#include "firna/snowmap/FNSnowParkListController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include "ScreenViews.h"

namespace {

// Builds a reply whose ids run from offset + 1, so page(7, 20) holds 21 to 27. The pages and total
// fields stay at 3 and 99 whatever the count, so the footers expected below follow from row counts
// and not from these fields.
std::string page(int count, int offset = 0)
{
    core::Json list = core::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "id", std::to_string(offset + i + 1) }, { "name", "雪场" + std::to_string(offset + i + 1) }, { "address", "地址" } });
    return core::Json { { "status", 200 }, { "msg", "成功" }, { "data", { { "list", list }, { "pages", "3" }, { "total", "99" } } } }.dump();
}

// The pager's end rules: the usual lists end on a page shorter than the page size and hide the
// footer below one page of rows; the resort pickers end on 9 or fewer and hide below 10.
TEST(PagerEndRules, FooterAfterEachPage)
{
    // shortBelow is compared with the rows of the latest page, hideBelow with all rows so far.
    // With 20 then 7, 7 < 20 ends the list and 27 rows keep the footer visible. With 15 the list
    // ends too, but 15 < 20 hides the footer. A picker's 12 is not below 10, so more may follow
    // and the footer stays idle.
    struct Case {
        const char* name;
        int64_t shortBelow, hideBelow;
        std::vector<int> pages;
        NetPagerFooterState footer;
        size_t rows;
    } cases[] = {
        { "lists: 20 then 7", 20, 20, { 20, 7 }, NetPagerFooterState::NoMoreData, 27 },
        { "lists: 15", 20, 20, { 15 }, NetPagerFooterState::Hidden, 15 },
        { "lists: 20 then empty", 20, 20, { 20, 0 }, NetPagerFooterState::NoMoreData, 20 },
        { "lists: none", 20, 20, { 0 }, NetPagerFooterState::Hidden, 0 },
        { "pickers: 9", 10, 10, { 9 }, NetPagerFooterState::Hidden, 9 },
        { "pickers: 12", 10, 10, { 12 }, NetPagerFooterState::Idle, 12 },
        { "pickers: 12 then empty", 10, 10, { 12, 0 }, NetPagerFooterState::NoMoreData, 12 },
    };
    testing_support::VirtualTime time;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t next = 0;
        auto pages = c.pages;
        // Answers within the call itself, without a server. next is both the page index and the
        // source of the offset, and it goes up after done has returned.
        auto pager = NetPager::create(20, [&](const NetPager::PageRequest&, NetResponseHandle done) {
            done(true, *core::parseJson(page(pages[next], static_cast<int>(next) * 20)));
            ++next;
        });
        // Set before the first refresh, since the first page is already judged by this rule.
        pager->setEndRule(c.shortBelow, c.hideBelow);
        pager->refresh();
        // Runs until each listed page has been fetched, so a case must not list pages after the
        // one that ends its list.
        while (next < pages.size())
            pager->loadMore();
        EXPECT_EQ(pager->footerState(), c.footer);
        EXPECT_EQ(pager->rowCount(), c.rows);
    }
}

class SnowPark : public SnowMapTest {
protected:
    // Returns the searched names in the order the requests arrived, beginning with the empty one
    // sent on opening.
    std::vector<std::string> namesAsked()
    {
        std::vector<std::string> out;
        for (auto& r : server.requests("/app/snowResorts/find"))
            out.push_back(r.json()["data"]["name"].get<std::string>());
        return out;
    }
};

TEST_F(SnowPark, SearchesByNameTagAndButtonAndOpensMarketPoints)
{
    server.reply("POST", "/app/snowResorts/find", page(3));
    auto list = open<FNSnowParkListController>();
    app.waitForReplies();
    EXPECT_EQ(list->title(), "雪场列表");
    auto& table = viewNamed<ui::TableView>(driver, "tableview");
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(server.requests("/app/snowResorts/find")[0].json(),
        (core::Json { { "page", 1 }, { "size", 20 }, { "data", { { "name", "" } } } }));
    size_t hotTags = 0;
    // The tag area may hold other views as well, so only its buttons are counted.
    for (const auto& child : viewNamed(driver, "tagArea").subviews())
        hotTags += dynamic_cast<ui::Button*>(child.get()) ? 1 : 0;
    EXPECT_EQ(hotTags, 11u);
    // The search row's top is (95 - status bar) / 375 of the width: 75 under a 20-point status bar.
    auto& searchField = viewNamed<ui::TextField>(driver, "searchField");
    EXPECT_EQ(viewNamed(driver, "searchButton").frame().y(), 75);
    EXPECT_EQ(searchField.superview()->frame().y(), 75);

    // A tap on a tag fills the field and searches at once, without the search button.
    ASSERT_TRUE(driver.tap("天地"));
    app.waitForReplies();
    EXPECT_EQ(searchField.text(), "天地");
    // Typed text is searched by the button too.
    searchField.setText("");
    ASSERT_TRUE(driver.type("#searchField", "北大湖"));
    ASSERT_TRUE(driver.tap("搜索"));
    app.waitForReplies();
    // A search, by the button or the return key, takes the keyboard off the results.
    EXPECT_FALSE(searchField.isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // Typing an empty text adds nothing but puts the focus back in the field, so the return key
    // searches for the same name again.
    ASSERT_TRUE(driver.type("#searchField", ""));
    ASSERT_TRUE(searchField.isFirstResponder());
    ASSERT_TRUE(driver.pressReturn("#searchField"));
    app.waitForReplies();
    EXPECT_FALSE(searchField.isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // One request each for opening, tag, button and return key; a search sent twice would show up
    // here.
    EXPECT_EQ(namesAsked(), (std::vector<std::string> { "", "天地", "北大湖", "北大湖" }));

    ASSERT_TRUE(driver.selectRow("#tableview", 0, 1));
    app.settle();
    auto* points = dynamic_cast<FNMarketPointController*>(navigation->topViewController());
    ASSERT_TRUE(points);
    // Row 1 is the second record of page(3), hence the name ending in 2 and the id "2".
    EXPECT_EQ(points->testView().name, "雪场2");
    EXPECT_EQ(points->testView().itemId, "2");
}

TEST_F(SnowPark, AnEmptyListShowsTheEmptyView)
{
    server.reply("POST", "/app/snowResorts/find", page(0));
    open<FNSnowParkListController>();
    app.waitForReplies();
    EXPECT_EQ(viewNamed<ui::TableView>(driver, "tableview").numberOfRowsInSection(0), 0);
    EXPECT_TRUE(driver.shows("空空如也"));
}

}
