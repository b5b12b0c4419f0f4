#include "NetFixture.h"

#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/core/Model.h"

#include <filesystem>
#include <fstream>

namespace {

// A list whose requests the test answers by hand, in any order.
struct FakeList {
    // Grows in step with pending, so one index names a request and its handler. Answered entries
    // stay, and the index thus counts requests since the start.
    std::vector<NetPager::PageRequest> asked;
    std::vector<NetResponseHandle> pending;
    std::vector<int> rows; // the screen's rows (ids)
    std::vector<std::string> events;
    std::vector<std::string> toasts;
    NetPagerFooterState footer = NetPagerFooterState::Hidden;
    bool noDataHidden = false;
    std::shared_ptr<NetPager> pager;

    // The callbacks capture this object, so it must not be moved or copied while the pager can
    // still call them.
    explicit FakeList(int64_t size = 20)
    {
        pager = NetPager::create(size, [this](const NetPager::PageRequest& request, NetResponseHandle done) {
            asked.push_back(request);
            pending.push_back(std::move(done));
        });
        // A first page replaces the rows and later pages add to them; the pager decides which
        // through the flag.
        pager->applyRows = [this](const core::Json& list, bool replace) {
            if (replace)
                rows.clear();
            for (auto& row : list)
                rows.push_back(static_cast<int>(core::integer(row, "id")));
        };
        pager->reloadData = [this] { events.push_back("reload"); };
        pager->endRefreshing = [this] { events.push_back("end"); };
        pager->setFooterState = [this](NetPagerFooterState s) { footer = s; };
        pager->setNoDataViewHidden = [this](bool hidden) { noDataHidden = hidden; };
        pager->showToast = [this](const std::string& t) { toasts.push_back(t); };
    }

    // Builds a reply with consecutive ids. The total of 99 and the 5 pages stay the same whatever
    // the count, so the tests show that a short page ends the list even when these say there is
    // more.
    static core::Json page(int first, int count)
    {
        core::Json list = core::Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({ { "id", first + i } });
        return { { "status", 200 }, { "msg", "" }, { "data", { { "list", list }, { "total", 99 }, { "pages", 5 } } } };
    }
    void answer(size_t index, bool ok, const core::Json& reply) { pending.at(index)(ok, reply); }
};

TEST(NetPaging, FirstPageReplacesLaterPagesAppendAndAShortPageEnds)
{
    FakeList list;
    // A row from before the refresh, which the first page must push out.
    list.rows = { 999 };
    list.pager->refresh();
    ASSERT_EQ(list.asked.size(), 1u);
    EXPECT_EQ(list.asked[0].params(), nlohmann::json({ { "page", 1 }, { "size", 20 }, { "data", nlohmann::json::object() } }));

    list.answer(0, true, FakeList::page(1, 20));
    EXPECT_EQ(list.rows.size(), 20u);
    EXPECT_EQ(list.rows.front(), 1);
    EXPECT_EQ(list.pager->page(), 2);
    EXPECT_EQ(list.footer, NetPagerFooterState::Idle);
    EXPECT_TRUE(list.noDataHidden);
    // The refresh control is ended before the rows are reloaded.
    EXPECT_EQ(list.events, (std::vector<std::string> { "end", "reload" }));

    list.pager->loadMore();
    EXPECT_EQ(list.asked.at(1).page, 2);
    // Seven rows are fewer than the page size of 20, so the list ends, yet the counter still moves
    // from 2 to 3 because the page had rows.
    list.answer(1, true, FakeList::page(21, 7));
    EXPECT_EQ(list.rows.size(), 27u);
    EXPECT_EQ(list.rows.back(), 27);
    EXPECT_EQ(list.pager->page(), 3);
    EXPECT_EQ(list.footer, NetPagerFooterState::NoMoreData);

    list.pager->refresh();
    list.answer(2, true, FakeList::page(101, 20));
    EXPECT_EQ(list.rows.front(), 101);
    EXPECT_EQ(list.rows.size(), 20u);
    EXPECT_EQ(list.footer, NetPagerFooterState::Idle) << "a full first page opens the list again";
    list.pager->loadMore();
    list.answer(3, true, FakeList::page(0, 0));
    EXPECT_EQ(list.rows.size(), 20u);
    EXPECT_EQ(list.pager->page(), 2) << "an empty page does not advance the counter";
    EXPECT_EQ(list.footer, NetPagerFooterState::NoMoreData);
}

// A list that never fills one page hides its footer instead of saying there is no more data,
// unlike the 27 rows of the test above.
TEST(NetPaging, EmptyAndShortListsHideTheFooterAndShowTheEmptyView)
{
    FakeList list;
    list.rows = { 5 };
    list.pager->refresh();
    list.answer(0, true, FakeList::page(0, 0));
    EXPECT_TRUE(list.rows.empty());
    EXPECT_FALSE(list.noDataHidden);
    EXPECT_EQ(list.footer, NetPagerFooterState::Hidden);

    list.pager->refresh();
    list.answer(1, true, FakeList::page(1, 3));
    EXPECT_TRUE(list.noDataHidden);
    EXPECT_EQ(list.footer, NetPagerFooterState::Hidden) << "fewer rows than a page in all";
    EXPECT_TRUE(list.pager->hasEnded());

    // The screen can report its own row count; at 0 the empty view comes back without a request.
    list.pager->setRowCount(0);
    EXPECT_FALSE(list.noDataHidden);
}

TEST(NetPaging, RefusalsAndFailuresKeepTheRowsAndShowTheirText)
{
    FakeList list;
    list.pager->refresh();
    list.answer(0, true, FakeList::page(1, 20));
    list.pager->loadMore();
    // The transfer succeeded but the status in the body refuses it, so the text comes from msg.
    list.answer(1, true, { { "status", 500 }, { "msg", "暂无权限" } });
    list.pager->loadMore();
    // A failed transfer hands over its body as text, from which the pager has to read the message.
    list.answer(2, false, core::Json(R"({"status":500,"message":"服务器繁忙"})"));
    list.pager->loadMore();
    list.answer(3, false, core::Json()); // offline: nothing to say

    EXPECT_EQ(list.rows.size(), 20u);
    EXPECT_EQ(list.pager->page(), 2);
    // Failures leave the counter at 2, so each further attempt asks for the same page again.
    EXPECT_EQ(list.asked.at(3).page, 2);
    EXPECT_EQ(list.toasts, (std::vector<std::string> { "暂无权限", "服务器繁忙" }));
    // One for each of the four replies, failed ones included, or the refresh control would keep
    // spinning.
    EXPECT_EQ(std::count(list.events.begin(), list.events.end(), "end"), 4);
}

TEST(NetPaging, ALateReplyToAnEarlierRequestNeverMixesIntoTheNewList)
{
    FakeList list;
    list.pager->refresh();
    list.answer(0, true, FakeList::page(1, 20));
    list.pager->loadMore(); // asks page 2 ...
    list.pager->loadMore(); // ... once: nothing more while it is out
    ASSERT_EQ(list.asked.size(), 2u);
    list.pager->refresh(); // the user pulls down before page 2 arrives
    ASSERT_EQ(list.asked.size(), 3u);

    list.answer(2, true, FakeList::page(500, 20)); // the new page 1
    // A success in itself, but overtaken by the refresh. If it were applied there would be 40 rows
    // and the counter would stand at 3.
    list.answer(1, true, FakeList::page(21, 20)); // the old page 2, late

    EXPECT_EQ(list.rows.size(), 20u);
    EXPECT_EQ(list.rows.front(), 500);
    EXPECT_EQ(list.rows.back(), 519);
    EXPECT_EQ(list.pager->page(), 2);
    EXPECT_EQ(std::count(list.events.begin(), list.events.end(), "end"), 2) << "the stale reply calls nothing";
}

TEST(NetPaging, APagerThatIsGoneIgnoresItsReplies)
{
    // Declared outside the block so that the handler outlives the pager, whose only owner here
    // goes away with the block.
    NetResponseHandle keep;
    {
        auto pager = NetPager::create(20, [&](const NetPager::PageRequest&, NetResponseHandle done) { keep = std::move(done); });
        pager->reloadData = [] { FAIL() << "the pager is gone"; };
        pager->refresh();
    }
    // The handler must not keep the pager alive or reach into it: reloadData would fail the test.
    keep(true, FakeList::page(1, 20));
}

struct PagedRow {
    std::string itemId;
    std::string title;
    FN_MODEL_DECLARE(PagedRow)
};

}

#include "platform/core/ModelMapping.h"
// PagedRow belongs to the unnamed namespace closed above, whose names remain visible in the rest
// of this source file.
FN_MODEL_DEFINE(PagedRow, itemId, title)

namespace {

class NetPagingOverHttp : public NetFixture {
protected:
    // The base class goes first: it stops the server and drains the transfers before the folder
    // being served is deleted.
    void TearDown() override
    {
        NetFixture::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(NetPagingOverHttp, PagesACannedListThroughTheFacadeIntoModels)
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
    char pattern[] = "/tmp/firna-paging-XXXXXX";
    dir = ::mkdtemp(pattern);
    std::filesystem::create_directories(dir / "app/circle");
    nlohmann::json rows = nlohmann::json::array();
    // 25 rows make one full page of 20 and a short one of 5. The ids lie above 2 to the power of
    // 53, so passing through a double would lose their last digits.
    for (int i = 1; i <= 25; ++i)
        rows.push_back({ { "id", 1000000000000000000LL + i }, { "title", "post " + std::to_string(i) } });
    // The file's path mirrors the request path. The stream is a temporary, so the file is written
    // out and closed at the end of this statement, before any request. It holds all 25 rows, and
    // the server cuts pages from it.
    std::ofstream(dir / "app/circle/find.json") << nlohmann::json { { "status", 200 }, { "msg", "" }, { "data", { { "list", rows } } } }.dump();
    server.setCannedDir(dir.string());

    std::vector<PagedRow> shown;
    int ended = 0;
    auto pager = NetPager::create(20, [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().circle.requestcircleListFindWithParam(request.params(), std::move(done));
    });
    pager->setFilters({ { "type", 1 } });
    // The pager fills this vector with models from now on; being declared before the pager, it is
    // also destroyed after it.
    pager->bindRows(shown);
    pager->endRefreshing = [&] { ++ended; };

    pager->refresh();
    // The first page has to be in before loadMore, which asks for nothing while a request is out.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return ended == 1; }, 20));
    pager->loadMore();
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return ended == 2; }, 20));

    ASSERT_EQ(shown.size(), 25u);
    // The JSON number arrives as text with its last digit intact.
    EXPECT_EQ(shown[0].itemId, "1000000000000000001");
    EXPECT_EQ(shown[24].title, "post 25");
    EXPECT_EQ(pager->footerState(), NetPagerFooterState::NoMoreData);
    auto asked = server.requests("/app/circle/find");
    ASSERT_EQ(asked.size(), 2u);
    // The filters travel under data, next to the page and size, and are sent again with the second
    // page.
    EXPECT_EQ(asked[1].json(), nlohmann::json({ { "page", 2 }, { "size", 20 }, { "data", { { "type", 1 } } } }));
}

}
