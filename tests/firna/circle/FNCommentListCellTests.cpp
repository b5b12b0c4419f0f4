// The comment cell: replies flattened under their comment, three more a tap, the reply texts,
// lookups by id, and where a tap on an avatar leads.

#include "ListsFixture.h"

#include "firna/circle/FNCircleUserHomeController.h"
#include "firna/circle/FNCommentListCell.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "firna/social/friends/FNPersonalHomeVC.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScreenViews.h"

namespace {

using core::Json;

// Builds comment records as JSON, maps them to models, binds them to a comment cell and checks
// what the cell shows and calls back. The helpers feed each other: nested records become a model,
// and the model goes into a cell that is framed and laid out before its views are measured. Tests
// on presses put the cell into a window so that simulated touches can reach it. Tests on avatars
// need a navigation stack and a signed-in user held in a shared instance, which the fixture clears
// again after each test.
Json reply(int64_t id, const std::string& uid, const std::string& name, Json children = Json::array())
{
    return { { "id", id }, { "circleId", 127 }, { "userUid", uid }, { "userName", name }, { "content", "内容" + std::to_string(id) },
        { "cerateTime", "2026-01-02 09:10:00" }, { "children", std::move(children) } };
}

// The top-level comment has id 1 and author 10000. Its name is taken as JSON rather than as a
// string, so that a test can pass null, which the string parameter of reply() could not carry. It
// is therefore written over the empty name afterwards.
FNCommentModel comment(Json children, const Json& name = "踏雪无痕")
{
    Json top = reply(1, "10000", "", std::move(children));
    top["userName"] = name;
    return FNCommentModel::fromJson(top);
}

// Ids start at 10, so none collides with the comment's own id 1. The author ids repeat after five
// replies, from 10000 to 10004: reply 5 has the same author as reply 0.
Json replies(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(reply(10 + i, "1000" + std::to_string(i % 5), "用户" + std::to_string(i)));
    return list;
}

// The frame is set before the model and the layout is forced last, so that callers can read row
// frames at once without a window or a run loop.
std::shared_ptr<FNCommentListCell> bound(const FNCommentModel& record)
{
    auto cell = std::make_shared<FNCommentListCell>();
    cell->setFrame(ui::Rect(0, 0, 375, 200));
    cell->setModel(record);
    cell->layoutIfNeeded();
    return cell;
}

// Reduces models to their ids, so that one comparison checks content and order together.
std::vector<int64_t> ids(const std::vector<FNCommentModel>& list)
{
    std::vector<int64_t> out;
    for (const auto& c : list)
        out.push_back(c.itemId);
    return out;
}

// The screens' comment list maps its records as rows ask for them: the same models as mapping the
// whole array, non-dictionaries left out, and a change to a row's model (its more taps) kept.
TEST(CommentArray, RowsMapAsTheWholeArrayWouldAndKeepTheirChanges)
{
    // Five entries of which two are dictionaries. The string, the null and the empty array have to
    // vanish without leaving a gap, so row 1 is record 3.
    const Json records = Json::array({ reply(1, "10000", "甲", Json::array({ reply(2, "10001", "乙") })), "not a record", nullptr,
        reply(3, "10002", "丙"), Json::array() });
    FNCommentArray rows(records);
    const auto whole = FNCommentModel::arrayFromJson(records);
    ASSERT_EQ(rows.size(), whole.size());
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].toJson(), whole[i].toJson()) << "row " << i;
    // The change goes through the reference that the index operator returns. Reading 1 back shows
    // that the mapped model was stored; mapping the record again would give 0.
    rows[1].moreType += 1;
    EXPECT_EQ(rows[1].moreType, 1);
    EXPECT_EQ(rows[1].itemId, 3);
    EXPECT_TRUE(FNCommentArray(Json { { "data", 1 } }).empty()) << "anything but an array gives no rows";
    // Two rows exist, so index 2 is the first one past the end and must throw instead of reading
    // out of bounds.
    EXPECT_THROW(rows[2], std::out_of_range);
}

TEST(CommentCell, RepliesAreFlattenedEachBeforeItsOwnReplies)
{
    // A (with its reply A1, which has A1a), then B.
    auto record = comment(Json::array({ reply(2, "10002", "A", Json::array({ reply(3, "10003", "A1", Json::array({ reply(5, "10004", "A1a") })) })),
        reply(4, "10004", "B") }));
    auto cell = bound(record);
    // The order is depth first: A (2), its reply A1 (3), that one's reply A1a (5), and only then B
    // (4). The current array is the first three of this list, so the limit counts flattened
    // replies and not direct children.
    EXPECT_EQ(ids(cell->testView().childDataArray), (std::vector<int64_t> { 2, 3, 5, 4 }));
    EXPECT_EQ(ids(cell->testView().childCurrentArray), (std::vector<int64_t> { 2, 3, 5 }));
}

TEST(CommentCell, ShowsThreeRepliesMoreEachTapAndTheMoreRowWhileSomeAreHidden)
{
    // The shown count is the smaller of the replies and 3 × (taps + 1). With 7 replies and 1 tap
    // that is 6, one stays hidden and the more row is 30 high; a second tap allows 9, so all 7
    // show and the row goes to 0.
    struct Case {
        int replies;
        int64_t moreType;
        size_t shown;
        double moreRow;
    };
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 3, 0, 3, 0 },
        { 4, 0, 3, 30 },
        { 4, 1, 4, 0 },
        { 7, 0, 3, 30 },
        { 7, 1, 6, 30 },
        { 7, 2, 7, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.replies) + " replies, " + std::to_string(c.moreType) + " taps");
        auto record = comment(replies(c.replies));
        // The number of taps lives in the model, not in the cell, so it has to be set before
        // binding for the cell to pick its rows by it.
        record.moreType = c.moreType;
        auto cell = bound(record);
        EXPECT_EQ(cell->replyRows().size(), c.shown);
        EXPECT_EQ(cell->testView().expandViewH, c.moreRow);
        auto* expandView = findViewNamed(*cell, "expandView");
        ASSERT_TRUE(expandView);
        EXPECT_EQ(expandView->isHidden(), c.moreRow == 0);
        EXPECT_EQ(expandView->frame().height(), c.moreRow);
        // The rows stack from the container's top, each under the one before.
        double y = 0;
        // Each row must begin where the last one ended, with a tiny tolerance for sums of doubles.
        // After the loop y is the bottom of the last row, or still 0 without replies, and the
        // container must have exactly that height.
        for (const auto& row : cell->replyRows()) {
            EXPECT_NEAR(row->frame().minY(), y, 1e-9);
            y = row->frame().maxY();
        }
        EXPECT_NEAR(findViewNamed(*cell, "subCommentView")->frame().height(), y, 1e-9);
    }
    // The more row hands back the cell's row.
    auto cell = bound(comment(replies(4)));
    // The test gives the path itself, as no table is involved. Four replies are the fewest that
    // leave one hidden, so the more row is really there when its button fires.
    cell->indexPath = ui::IndexPath { 0, 7 };
    std::vector<ui::IndexPath> asked;
    cell->refreshCellHeight = [&](const ui::IndexPath& path) { asked.push_back(path); };
    findViewNamed<ui::Button>(*cell, "expandButton")->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(asked, (std::vector<ui::IndexPath> { { 0, 7 } }));
}

TEST(CommentCell, EveryReplyNamesTheTopLevelAuthorInItsOwnColour)
{
    auto cell = bound(comment(Json::array({ reply(2, "10002", "A", Json::array({ reply(3, "10003", "A1") })) })));
    ASSERT_EQ(cell->replyRows().size(), 2u);
    // Reply rows are read by subview position: 0 is the avatar button, 2 the text label and 3 the
    // date label. Inserting a subview earlier in the row shifts these indexes in several tests
    // here.
    auto* text = dynamic_cast<ui::Label*>(cell->replyRows()[1]->subviews()[2].get());
    ASSERT_TRUE(text && text->attributedText());
    const auto& runs = text->attributedText()->runs;
    // The three runs are the prefix, the name and the colon with the content. They are separate
    // because the name has a colour of its own, so merging them would lose that colour.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "回复 ");
    EXPECT_EQ(runs[1].text, "踏雪无痕") << "A1 answers A, but names the top-level author";
    EXPECT_EQ(runs[2].text, "：内容3");
    EXPECT_EQ(runs[0].color, colorWithHexString("#1D253D"));
    EXPECT_EQ(runs[1].color, colorWithHexString("#787C8B"));
    EXPECT_EQ(runs[2].color, colorWithHexString("#1D253D"));

    // A nameless top-level author leaves the name part empty.
    auto nameless = bound(comment(Json::array({ reply(2, "10002", "A") }), nullptr));
    // The name arrives as JSON null, and must come out as nothing at all rather than as a
    // placeholder between prefix and colon.
    auto* bare = dynamic_cast<ui::Label*>(nameless->replyRows()[0]->subviews()[2].get());
    EXPECT_EQ(bare->text(), "回复 ：内容2");
}

TEST(CommentCell, DatesLikesAndTheirEdges)
{
    Json children = Json::array({ reply(2, "10002", "A"), reply(3, "10003", "B") });
    // Only the second reply loses its time, which shows that a missing date does not spill over to
    // the row before it.
    children[1]["cerateTime"] = nullptr;
    Json top = reply(1, "10000", "踏雪无痕", children);
    // A value of 2 must still select the like button, and the loop below adds 0 and 1: zero alone
    // among these means not liked. The count of 0 is written out as "0" and not left blank.
    top["love"] = 2;
    top["number"] = 0;
    auto cell = bound(FNCommentModel::fromJson(top));
    EXPECT_EQ(findViewNamed<ui::Label>(*cell, "commentTime")->text(), "01-02");
    auto* firstDate = dynamic_cast<ui::Label*>(cell->replyRows()[0]->subviews()[3].get());
    auto* secondDate = dynamic_cast<ui::Label*>(cell->replyRows()[1]->subviews()[3].get());
    EXPECT_EQ(firstDate->text(), "01-02");
    EXPECT_EQ(secondDate->text(), "") << "only the reply without a time loses its date";
    auto* likeBtn = findViewNamed<ui::Button>(*cell, "commentLikeButton");
    ASSERT_TRUE(likeBtn);
    EXPECT_TRUE(likeBtn->isSelected());
    EXPECT_EQ(likeBtn->currentTitle(), "0");
    for (int love : { 0, 1 }) {
        top["love"] = love;
        auto other = bound(FNCommentModel::fromJson(top));
        EXPECT_EQ(findViewNamed<ui::Button>(*other, "commentLikeButton")->isSelected(), love != 0);
    }
    // A text too short to hold a month and a day yields an empty string instead of a cut out of
    // range.
    EXPECT_EQ(FNCommentListCell::dateText("2026"), "");
}

TEST(CommentCell, RepliesAndLongPressesFindTheirRecordByIdOnceWhenThePressBegins)
{
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    auto cell = bound(comment(Json::array({ reply(2, "10002", "A", Json::array({ reply(3, "10003", "A1") })), reply(4, "10004", "B") })));
    auto table = ui::View::create(ui::Rect(0, 0, 375, 667));
    // The cell needs a parent inside the app's window, since the driver finds its targets there.
    // Layout is run again after the move, so that the touches meet settled frames.
    table->addSubview(cell);
    app.window().addSubview(table);
    cell->layoutIfNeeded();

    std::vector<int64_t> answered, pressed;
    cell->repeatButtonClick = [&](const FNCommentModel& c) { answered.push_back(c.itemId); };
    cell->commendCellLongPressClick = [&](const FNCommentModel& c) { pressed.push_back(c.itemId); };

    ASSERT_TRUE(driver.tap("#commentReplyButton"));
    // Row 1 is A1 with id 3, because the flattened rows are 2, 3, 4. The callback must get that
    // nested reply and neither its parent A nor the top-level comment.
    findViewNamed<ui::Button>(*cell->replyRows()[1], "replyButton")->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(answered, (std::vector<int64_t> { 1, 3 }));

    // A press held on the second reply row (tagged with its id): the block once, when it begins.
    const auto held = driver.raw().hold("tag:3");
    ASSERT_TRUE(held.ok) << held.message;
    // The first 0.6 seconds are enough for the press to begin. The further second and the lift
    // must not call the block again, so pressed still holds a single 3.
    app.advance(0.6);
    app.advance(1);
    ASSERT_TRUE(driver.raw().lift().ok);
    EXPECT_EQ(pressed, (std::vector<int64_t> { 3 }));
    ASSERT_TRUE(driver.raw().hold("#commentLabel").ok);
    app.advance(0.6);
    ASSERT_TRUE(driver.raw().lift().ok);
    EXPECT_EQ(pressed, (std::vector<int64_t> { 3, 1 }));

    // A row left over from the record before (its reply no longer there): its button and its
    // press find no reply and hand nothing back.
    auto stale = cell->replyRows()[2];
    cell->setModel(comment(Json::array({ reply(2, "10002", "A") })));
    table->addSubview(stale);
    findViewNamed<ui::Button>(*stale, "replyButton")->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(driver.raw().hold("tag:4").ok);
    app.advance(0.6);
    ASSERT_TRUE(driver.raw().lift().ok);
    EXPECT_EQ(answered, (std::vector<int64_t> { 1, 3 }));
    EXPECT_EQ(pressed.size(), 2u);
}

// The signed-in user sits in a shared instance that outlives the test, so it is reset before the
// base fixture is torn down. Otherwise the next test would start with user 0042.
class AvatarRouting : public ListsScreenTest {
protected:
    void TearDown() override
    {
        // The empty pointer is spelled out with its type to choose the pointer overload of
        // setUserInfo, which also accepts a model.
        ZKTools::shareInstance().setUserInfo(std::shared_ptr<const FNUserInfoModel> {});
        ListsScreenTest::TearDown();
    }
};

TEST_F(AvatarRouting, OwnPageOrTheUsersCircleHomePoppedBackToOnlyWhenItShowsThatUser)
{
    FNUserInfoModel me;
    me.userUid = "0042";
    ZKTools::shareInstance().setUserInfo(me);
    struct Case {
        const char* name;
        std::string tapped;
        std::string onStack; // "" none, "me" the own page, else a circle home of that user
        bool popsBack;
    };
    const Case cases[] = {
        { "own, own page on the stack", "0042", "me", true },
        { "own, none", "0042", "", false },
        { "other, that user's home on the stack", "007", "007", true },
        { "other, another user's home on the stack", "007", "10003", false },
        { "other, none", "007", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new stack with one controller, so pages left by the case before
        // cannot be found by the lookup.
        open<FNBaseViewController>();
        std::shared_ptr<ui::ViewController> page;
        if (c.onStack == "me") {
            page = std::make_shared<FNPersonalHomeVC>();
        } else if (!c.onStack.empty()) {
            auto home = std::make_shared<FNCircleUserHomeController>();
            home->setUserUid(c.onStack);
            page = home;
        }
        if (page)
            navigation->pushViewController(page, false);
        // A blank screen goes on top, so that the wanted page lies beneath it and going back is
        // visible. With a page the depth is 3 and drops to 2; without one it is 2 and grows to 3.
        navigation->pushViewController(std::make_shared<FNBaseViewController>(), false);
        app.settle();
        const size_t depth = navigation->viewControllers().size();

        FNOpenUserHome(c.tapped);
        app.advance(1);
        app.settle();
        if (c.popsBack) {
            // The pointers are compared, so an equal but newly created page does not pass: the
            // existing instance must come back.
            EXPECT_EQ(top(), page.get());
            EXPECT_EQ(navigation->viewControllers().size(), depth - 1);
            continue;
        }
        EXPECT_EQ(navigation->viewControllers().size(), depth + 1);
        EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
        if (c.tapped == "0042") {
            EXPECT_TRUE(dynamic_cast<FNPersonalHomeVC*>(top()));
        } else {
            auto* home = dynamic_cast<FNCircleUserHomeController*>(top());
            ASSERT_TRUE(home);
            EXPECT_EQ(home->userUid(), "007") << "ids stay text: leading zeros survive";
        }
    }
}

TEST_F(AvatarRouting, TheCellTellsItsScreenBeforeOpeningTheHome)
{
    open<FNBaseViewController>();
    auto cell = bound(comment(Json::array({ reply(2, "0099", "A") })));
    std::vector<std::string> told;
    // The stack is checked inside the callback, while it still holds only the root. After settling
    // the home is on top, so the cell opens it by itself once the callback has returned.
    cell->userHeaderIconClick = [&](const std::string& uid) {
        told.push_back(uid);
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << "told first";
    };
    auto* avatar = dynamic_cast<ui::Button*>(cell->replyRows()[0]->subviews()[0].get());
    ASSERT_TRUE(avatar);
    avatar->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    app.settle();
    EXPECT_EQ(told, (std::vector<std::string> { "0099" }));
    auto* home = dynamic_cast<FNCircleUserHomeController*>(top());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->userUid(), "0099");
}

}
