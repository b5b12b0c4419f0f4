// Another user's circle home: the header's height, the medals, the posts' pages and their end,
// likes and follows that reload page 1, and the chat.

#include "ListsFixture.h"
#include "ScreenViews.h"

#include "firna/circle/FNCircleUserHomeController.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "firna/social/friends/FNPersonHemoHeadView.h"
#include "platform/sdk/refresh/RefreshFooter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using core::Json;

// Opens another user's home on scripted profile replies and checks the model, the footer and the
// screens it leads to. One request to getTouUserInfo brings both the profile and a page of posts,
// so first load, load-more, like and follow each need a reply from profile() queued beforehand.
// openHome() queues the first page, opens the screen with the user's id and waits, leaving the
// screen in `home` for the test. Posts are numbered from 1 across pages, which lets a test tell
// from an id which page a row came from.
Json posts(int first, int count)
{
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({ { "id", std::to_string(i) }, { "type", "2" }, { "title", "帖子" + std::to_string(i) }, { "love", 1 } });
    return rows;
}

// A profile whose page of posts is `rows`, `pages` pages in all; its top-level `list` says
// something else on purpose.
std::string profile(const Json& rows, int pages, int con = 1)
{
    // The decoy `list` holds one empty object, so code that read it in place of pageVo's would see
    // one row whatever the page holds. `total` counts the rows of this page, not of all pages.
    Json data { { "name", "冰雪奇缘" }, { "signature", "" }, { "con", con }, { "list", Json::array({ Json::object() }) },
        { "pageVo", { { "pages", pages }, { "total", rows.size() }, { "list", rows } } } };
    return Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }.dump();
}

class UserHome : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        // A standing answer without medals, since opening a home with a user id asks for them; the
        // medal test registers its own over it.
        server.reply("POST", "/app/userMedal/list", R"({"status":200,"msg":"成功","data":{"list":[]}})");
    }
    FNCircleUserHomeController& openHome(const std::string& uid, const std::string& firstPage)
    {
        // Queued before the screen opens, because opening sends the request.
        server.replyOnce("POST", "/app/user/getTouUserInfo", devserver::Reply::json(firstPage));
        // The id goes in through the callback of open(), as the first request already carries it.
        home = open<FNCircleUserHomeController>([uid](FNCircleUserHomeController& h) { h.setUserUid(uid); });
        waitForReplies();
        return *home;
    }
    ui::CollectionView& grid() { return viewNamed<ui::CollectionView>(driver, "CollectionView"); }
    refresh::RefreshFooter& footer() { return *refresh::RefreshFooter::of(grid()); }
    std::shared_ptr<FNCircleUserHomeController> home;
};

TEST(UserHomeHeader, SignatureAtTheWidthLess68PlusFixedParts)
{
    // An empty signature adds no line, which leaves the fixed parts: 257 + 44 = 301. At 414 points
    // the first part is 284, which is 257 × 414 / 375 = 283.7 rounded, while the 44 stays.
    EXPECT_DOUBLE_EQ(FNCircleUserHomeController::headerHeightFor("", 375), 257 + 44);
    EXPECT_DOUBLE_EQ(FNCircleUserHomeController::headerHeightFor("", 414), 284 + 44);
    // 30 ideographs of 14 points do not fit in 307 points: two lines of 16.8.
    std::string signature;
    // Appended in a loop because the ideograph takes several bytes in UTF-8, so the string
    // constructor that repeats one char cannot build it. The width left is 375 - 68 = 307 and the
    // text needs 30 × 14 = 420, so the height is 33.6 + 301 = 334.6.
    for (int i = 0; i < 30; ++i)
        signature += "雪";
    EXPECT_NEAR(FNCircleUserHomeController::headerHeightFor(signature, 375), 2 * 16.8 + 301, 1e-9);
    EXPECT_NE(FNCircleUserHomeController::headerHeightFor(signature, 375), FNPersonHemoHeadView::heightForSignature(signature, 375))
        << "not the own page's header";
}

TEST_F(UserHome, LoadsTheUsersPostsAndMedalsOnlyWithAUserId)
{
    server.reply("POST", "/app/userMedal/list",
        R"({"status":200,"msg":"成功","data":{"list":[{"id":"1","url":"https://img.example.test/m1.png"},{"id":"2","url":"https://img.example.test/m2.png"}]}})");
    openHome("10003", profile(posts(1, 3), 1));
    // The whole list of bodies is compared, so a second request for the same page would fail here
    // as well.
    EXPECT_EQ(bodies("/app/user/getTouUserInfo"), (std::vector<Json> { { { "page", 1 }, { "size", 20 }, { "data", { { "userUid", "10003" } } } } }));
    EXPECT_EQ(bodies("/app/userMedal/list"), (std::vector<Json> { { { "userUid", "10003" } } }));
    EXPECT_EQ(home->medalLists, (std::vector<std::string> { "https://img.example.test/m1.png", "https://img.example.test/m2.png" }));
    EXPECT_EQ(home->testView().ArrList.size(), 3u);
    auto* header = driver.findAs<FNPersonHemoHeadView>("class:FNPersonHemoHeadView");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->type, 2);
    EXPECT_EQ(header->medalLists.size(), 2u);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The avatar starts below the back arrow's picture (24 high in the middle of its button).
    header->layoutIfNeeded();
    // Taking off 8 goes from the button's bottom edge up to the bottom of its picture, and the 4
    // asks for a gap below that.
    EXPECT_GE(findViewNamed(*header, "userIcon")->frame().y(), findViewNamed(*header, "backButton")->frame().maxY() - 8 + 4);

    // Cleared so that index 0 below is the second home's request and a medal request can only be
    // its own.
    server.clearRequests();
    // Without a user id the profile is still asked for, with "" as the id; the medal request is
    // left out.
    openHome("", profile(Json::array(), 0));
    EXPECT_TRUE(server.requests("/app/userMedal/list").empty());
    EXPECT_EQ(bodies("/app/user/getTouUserInfo")[0]["data"], (Json { { "userUid", "" } }));
}

TEST_F(UserHome, TheListEndsByItsOwnPageNotByTheTopLevelList)
{
    // `rows` is the length of the page and `pages` the number the server claims. Seven rows are
    // under the page size of 20 and end the list although 3 pages are claimed. With 20 rows the
    // claim decides: 1 page means no more data, 2 leave the footer idle.
    struct Case {
        const char* name;
        int rows, pages;
        bool footerHidden;
        refresh::State footer;
    };
    const Case cases[] = {
        { "a short page", 7, 3, true, refresh::State::NoMoreData },
        { "a full page that is the last", 20, 1, false, refresh::State::NoMoreData },
        { "a full page with more to come", 20, 2, false, refresh::State::Idle },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openHome("10003", profile(posts(1, c.rows), c.pages));
        EXPECT_EQ(footer().isHidden(), c.footerHidden);
        // The state is compared for a visible footer only, so the value in the short page's row is
        // not used.
        if (!c.footerHidden) {
            EXPECT_EQ(footer().state(), c.footer);
        }
    }
    // No posts: the header, the empty view and a transparent footer.
    openHome("10003", profile(Json::array(), 0));
    bool empty = false;
    // The empty view is found by its type among the grid's subviews; `empty` stays false if there
    // is none or it is hidden.
    for (const auto& view : grid().subviews())
        if (auto* none = dynamic_cast<LPNoDataView*>(view.get()))
            empty = !none->isHidden();
    EXPECT_TRUE(empty);
}

TEST_F(UserHome, ALikeAndASuccessfulFollowLoadPageOneAgain)
{
    openHome("10003", profile(posts(1, 20), 2));
    server.replyOnce("POST", "/app/user/getTouUserInfo", devserver::Reply::json(profile(posts(21, 20), 2)));
    ASSERT_TRUE(driver.scrollToBottom("#CollectionView"));
    waitForReplies();
    ASSERT_EQ(home->testView().ArrList.size(), 40u);

    server.replyOnce("GET", "/app/circle/love", devserver::Reply::json(statusReply(200, "成功")));
    server.replyOnce("POST", "/app/user/getTouUserInfo", devserver::Reply::json(profile(posts(1, 20), 2)));
    // The cell is taken from the grid here, so its row is first brought on screen without
    // animation and laid out; the ASSERT guards the dereference that follows.
    grid().scrollToItemAtIndexPath({ 0, 24 }, false);
    grid().layoutIfNeeded();
    ASSERT_TRUE(grid().cellForItemAtIndexPath({ 0, 24 }));
    findViewNamed<ui::Control>(*grid().cellForItemAtIndexPath({ 0, 24 }), "loveBtn")->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    waitForReplies();
    EXPECT_EQ(server.requests("/app/circle/love").back().queryValue("id"), "25");
    // The like was made on a row of page 2, yet the reply to page 1 replaces the whole list: 40
    // rows become 20.
    EXPECT_EQ(home->testView().ArrList.size(), 20u) << "posts beyond page 1 are gone until loaded again";
    EXPECT_EQ(bodies("/app/user/getTouUserInfo").back()["page"], 1);

    // A refused follow shows the word and reloads nothing; an accepted one shows it and reloads.
    const size_t asked = server.requests("/app/user/getTouUserInfo").size();
    // The refusal is a status of 500 inside the reply's body; its message is shown and the count
    // taken above must not move.
    server.replyOnce("POST", "/app/userPublicity/publicity", devserver::Reply::json(statusReply(500, "操作太频繁")));
    home->followButtonClick();
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("操作太频繁"));
    EXPECT_EQ(server.requests("/app/user/getTouUserInfo").size(), asked);
    server.replyOnce("POST", "/app/userPublicity/publicity", devserver::Reply::json(statusReply(200, "关注成功")));
    // The reload carries con 2 where the first page had 1, so the model's value below proves that
    // the new profile was taken in.
    server.replyOnce("POST", "/app/user/getTouUserInfo", devserver::Reply::json(profile(posts(1, 20), 2, 2)));
    home->followButtonClick();
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("关注成功"));
    EXPECT_EQ(server.requests("/app/user/getTouUserInfo").size(), asked + 1);
    EXPECT_EQ(bodies("/app/userPublicity/publicity").back(), (Json { { "publicityUid", "10003" } }));
    EXPECT_EQ(home->testView().model.con, 2);
}

TEST_F(UserHome, APostOfALaterPageOpensAndTheChatTakesTheUsersName)
{
    openHome("10003", profile(posts(1, 20), 2));
    server.replyOnce("POST", "/app/user/getTouUserInfo", devserver::Reply::json(profile(posts(21, 3), 2)));
    ASSERT_TRUE(driver.scrollToBottom("#CollectionView"));
    waitForReplies();
    // Item 21 counts from 0 and so is id "22", the second row of page 2; the tap must look it up
    // in the joined list.
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 21));
    app.settle();
    auto* details = dynamic_cast<FNImageCircleDetailsVC*>(top());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->itemId, "22");
    navigation->popViewController(false);
    app.advance(1);

    // The test hands over the id alone, so the name the chat gets can only come from the profile
    // reply.
    home->chatButtonClick();
    app.settle();
    auto* chat = dynamic_cast<FNCustomChatViewController*>(top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->userUid, "10003");
    EXPECT_EQ(chat->userName, "冰雪奇缘");
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed);
}

}
