/*
 * Checks how FNListKit joins a table or grid to a pager, its refresh controls and its empty view.
 * The fixture stands between request and reply: a fetch only notes the page and queues its handle,
 * and answer() later completes the oldest one, which makes stale and refused replies easy to
 * stage. An accepted reply fills `rows`, and the tests then read the controls, the empty view and
 * the toasts. Pulling a control needs a small step of the clock before its request appears.
 */
#include "PopupFixture.h"

#include "firna/common/LPNoDataView.h"
#include "firna/common/widgets/FNListKit.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace {

// The smallest row the kit can fill: an object without an "id" becomes a row with id 0.
struct Row {
    int64_t id = 0;
    static std::vector<Row> arrayFromJson(const core::Json& list)
    {
        std::vector<Row> rows;
        for (const auto& item : list)
            rows.push_back({ item.value("id", int64_t { 0 }) });
        return rows;
    }
};

// `first` is the id of the first row, not a page number: page(1, 20) holds the ids 1 to 20, and
// page(1, 0) is a successful reply with an empty list.
core::Json page(int first, int count)
{
    core::Json list = core::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "id", first + i } });
    return { { "status", 200 }, { "msg", "" }, { "data", { { "list", list } } } };
}

// A list whose pages the test answers by hand.
class ListKit : public PopupFixture {
protected:
    // The closures refer to the fixture's own vectors, so the pager must not be used after the
    // fixture is gone. Tests change single fields of the result before handing it to make().
    FNListKit::Wiring wiring()
    {
        FNListKit::Wiring wiring;
        wiring.fetch = [this](const NetPager::PageRequest& request, NetResponseHandle done) {
            asked.push_back(request.page);
            pending.push_back(std::move(done));
        };
        wiring.applyRows = FNListKit::rowsInto(rows);
        return wiring;
    }
    void answer(const core::Json& reply, bool ok = true)
    {
        // The handle leaves the queue before it is called, because a reply may trigger another
        // fetch that appends to `pending`. With nothing queued, at(0) throws instead of reading
        // past the end.
        auto done = std::move(pending.at(0));
        pending.erase(pending.begin());
        done(ok, reply);
    }
    // Looks at direct children only and returns a hidden empty view as well, so callers check
    // isHidden() separately.
    static LPNoDataView* emptyIn(ui::View& list)
    {
        for (const auto& child : list.subviews())
            if (auto* empty = dynamic_cast<LPNoDataView*>(child.get()))
                return empty;
        return nullptr;
    }

    std::vector<int64_t> asked;
    std::vector<NetResponseHandle> pending;
    std::vector<Row> rows;
};

}

TEST_F(ListKit, AGridPagesWithPlainControlsItsEmptyViewAndToasts)
{
    auto grid = ui::CollectionView::create(ui::Rect(0, 0, 375, 600), std::make_shared<ui::CollectionViewFlowLayout>());
    root->view()->addSubview(grid);
    auto s = wiring();
    s.controls = FNListKit::Controls::Plain;
    int reloads = 0;
    s.shown = [&reloads] { ++reloads; };
    auto pager = FNListKit::make(*grid, *root->view(), std::move(s));
    ASSERT_NE(refresh::RefreshHeader::of(*grid), nullptr);
    ASSERT_NE(refresh::RefreshFooter::of(*grid), nullptr);
    EXPECT_EQ(refresh::RefreshFooter::of(*grid)->titleForState(refresh::State::NoMoreData), "");
    EXPECT_TRUE(asked.empty()) << "the kit asks nothing by itself";

    pager->refresh();
    answer(page(1, 0));
    ASSERT_NE(emptyIn(*grid), nullptr);
    EXPECT_FALSE(emptyIn(*grid)->isHidden());
    EXPECT_EQ(emptyIn(*grid)->frame(), ui::Rect(0, 0, 375, 600));
    EXPECT_TRUE(refresh::RefreshFooter::of(*grid)->isHidden());

    // The pull-down asks page 1 again, and both controls end with its reply.
    refresh::RefreshHeader::of(*grid)->beginRefreshing();
    time.advance(0.01);
    ASSERT_EQ(asked, (std::vector<int64_t> { 1, 1 }));
    answer(page(1, 20));
    EXPECT_FALSE(refresh::RefreshHeader::of(*grid)->isRefreshing());
    EXPECT_EQ(rows.size(), 20u);
    EXPECT_TRUE(emptyIn(*grid)->isHidden());
    EXPECT_FALSE(refresh::RefreshFooter::of(*grid)->isHidden());
    // One call for each of the two accepted replies, the empty page included.
    EXPECT_EQ(reloads, 2);

    // The footer asks the next page; a refusal keeps the rows and says why on the host.
    refresh::RefreshFooter::of(*grid)->beginRefreshing();
    time.advance(0.01);
    ASSERT_EQ(asked.back(), 2);
    // The transport succeeds here, as `ok` stays true. It is the status inside the body that makes
    // this a refusal.
    answer({ { "status", 500 }, { "msg", "服务异常" } });
    EXPECT_EQ(rows.size(), 20u);
    EXPECT_FALSE(refresh::RefreshFooter::of(*grid)->isRefreshing());
    EXPECT_TRUE(driver->shows("服务异常"));
}

TEST_F(ListKit, TheFooterCanMarkTheEndWhileHiddenAndFadeWhileEmpty)
{
    const struct {
        bool marksEnd, fades;
    } cases[] = { { false, false }, { true, false }, { true, true } };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.marksEnd) + std::to_string(row.fades));
        // The rows belong to the fixture and would otherwise carry over from the previous round.
        rows.clear();
        auto table = FNListKit::makeTable(*root->view(), ui::Rect(0, 0, 375, 500));
        auto s = wiring();
        s.footerMarksEnd = row.marksEnd;
        s.footerFadesWhileEmpty = row.fades;
        s.emptyText = "还没有记录";
        auto pager = FNListKit::make(*table, *root->view(), std::move(s));
        auto& footer = *refresh::RefreshFooter::of(*table);

        pager->refresh();
        answer(page(1, 4)); // a short list: the footer hides
        EXPECT_TRUE(footer.isHidden());
        // Hiding the footer and marking the end are separate: four rows hide it in each round, but
        // its state becomes NoMoreData only where footerMarksEnd is set.
        EXPECT_EQ(footer.state() == refresh::State::NoMoreData, row.marksEnd);
        EXPECT_EQ(footer.alpha(), 1);

        pager->refresh();
        answer(page(1, 0));
        // Fading needs an empty list as well as the flag, which is why alpha was still 1 after the
        // four rows.
        EXPECT_EQ(footer.alpha(), row.fades ? 0 : 1);
        ASSERT_NE(emptyIn(*table), nullptr);
        EXPECT_EQ(emptyIn(*table)->label->text(), "还没有记录");
        // The root view is shared by the rounds, so the old table has to leave before the next one
        // is added.
        table->removeFromSuperview();
    }
}

TEST_F(ListKit, AScreensOwnEmptyCoverAndControlsOfItsOwn)
{
    auto table = FNListKit::makeTable(*root->view(), ui::Rect(0, 0, 375, 500));
    auto s = wiring();
    s.controls = FNListKit::Controls::FooterOnly;
    std::vector<bool> covers;
    s.showEmpty = [&covers](bool shown) { covers.push_back(shown); };
    int loadMores = 0;
    s.loadMore = [&loadMores] { ++loadMores; };
    auto pager = FNListKit::make(*table, *root->view(), std::move(s));
    EXPECT_EQ(refresh::RefreshHeader::of(*table), nullptr);
    ASSERT_NE(refresh::RefreshFooter::of(*table), nullptr);

    pager->refresh();
    answer(page(1, 0));
    // Two refreshes in a row leave two handles queued. The first reply belongs to the overtaken
    // request, so even its failure changes nothing, and the second brings three rows. The cover is
    // therefore told just twice: true for the first empty page, false for the rows.
    pager->refresh();
    pager->refresh();
    answer(page(1, 0), false); // a stale reply: nothing happens
    answer(page(1, 3));
    EXPECT_EQ(covers, (std::vector<bool> { true, false }));
    EXPECT_EQ(emptyIn(*table), nullptr);
    refresh::RefreshFooter::of(*table)->beginRefreshing();
    time.advance(0.01);
    // With a loadMore of its own, the screen is called when the footer is pulled.
    EXPECT_EQ(loadMores, 1);

    auto bare = FNListKit::makeTable(*root->view(), ui::Rect(0, 0, 375, 500));
    auto none = wiring();
    none.controls = FNListKit::Controls::None;
    // The returned pager is dropped at once, since only the absence of both controls matters here.
    FNListKit::make(*bare, *root->view(), std::move(none));
    EXPECT_EQ(refresh::RefreshHeader::of(*bare), nullptr);
    EXPECT_EQ(refresh::RefreshFooter::of(*bare), nullptr);
}
