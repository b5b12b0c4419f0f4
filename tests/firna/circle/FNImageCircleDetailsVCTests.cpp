// The image post screen: binding the post (follow looks, pictures, time, co-creators), the busy
// flag, and what the screen does around its comments (the order of the reloads, the count, the
// keyboard); the comment thread itself is tested in CommentThreadTests.cpp.

#include "PostScreenFixture.h"

#include "firna/circle/FNCommentListCell.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "platform/core/Log.h"
#include "platform/sdk/banner/CycleScrollView.h"
#include "platform/sdk/keyboard/KeyboardManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScreenViews.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

using core::Json;

// Opens the image post screen against a scripted test server and checks the requests it sends and
// the views it fills. A default post record is changed by a test where needed, wrapped in a
// success reply and registered before the screen opens, because opening it already asks for the
// post and its comments. Replies held back at the server make in-between states visible, such as a
// busy screen or a count raised before the reload. Two plain tests call the static time and chip
// layout functions without a screen.
Json post(const std::string& author = "10003")
{
    return { { "id", "127" }, { "type", "2" }, { "title", "树林道探索" }, { "text", "雪况很好" }, { "userUid", author }, { "userName", "冰雪奇缘" },
        { "content", "https://img.example.test/a.jpg,https://img.example.test/b.jpg,https://img.example.test/c.jpg" },
        { "cover", "https://img.example.test/cover.jpg" }, { "love", 1 }, { "thumbs", 21 }, { "collection", 4 }, { "collectionStatus", 1 },
        { "comments", 2 }, { "concern", 0 }, { "creation", 2 }, { "users", Json::array({ { { "name", "雪地精灵" }, { "avator", "" } } }) },
        { "createTime", "2026-03-05T16:30:00.000+00:00" } };
}

// Wraps data in the envelope of a successful reply: status 200, a message and the data. Passing
// null gives a success without content, which is enough for a like.
std::string ok(const Json& data) { return Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }.dump(); }

// Serves the comments and signs in as 10001 before each test. The default post belongs to 10003,
// so its follow button shows unless a test changes the author.
class ImagePost : public PostScreenTest {
protected:
    void SetUp() override
    {
        PostScreenTest::SetUp();
        server.reply("GET", "/app/circle/commentsFind", ok(postComments()));
        signInAs("10001");
    }
    // The reply is registered first and the id is set before the screen loads, since loading sends
    // the request. The reply stays in place for later reloads, and a second call replaces the
    // screen, which lets tests loop over records. The returned reference is valid as long as the
    // member holds that screen.
    FNImageCircleDetailsVC& openPost(const Json& record = post())
    {
        server.reply("POST", "/app/circle/findOne", ok(record));
        screen = open<FNImageCircleDetailsVC>([](FNImageCircleDetailsVC& s) { s.setItemId("127"); });
        waitForReplies();
        return *screen;
    }
    template <typename T = ui::View>
    T& shown(const std::string& identifier) { return viewNamed<T>(driver, identifier); }
    ui::TextField& commentField() { return shown<ui::TextField>("commentTF"); }
    ui::TableView& comments() { return shown<ui::TableView>("commentTable"); }
    // A button's action as a tap sends it (also under the loading indicator, which takes taps).
    static void press(ui::Button& button) { button.sendActionsForControlEvents(ui::ControlEvent::TouchUpInside); }
    void press(const std::string& identifier) { press(shown<ui::Button>(identifier)); }
    // The comment row's cell as the table shows it, scrolled into view.
    FNCommentListCell& commentCell(long row)
    {
        // Scrolling comes first because a table has cells only for rows in view. The result is
        // dereferenced and cast as a reference, so the row must exist, and a cell of another type
        // throws std::bad_cast.
        comments().scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::Top, false);
        return dynamic_cast<FNCommentListCell&>(*comments().cellForRowAtIndexPath({ 0, row }));
    }
    std::shared_ptr<FNImageCircleDetailsVC> screen;
};

TEST_F(ImagePost, LoadsThePostByItsIdUnderTypeAndShowsIt)
{
    openPost();
    // The post's id travels under the key "type" in the body, while the comments request carries
    // it as "id" in the query. The two must not be aligned by mistake.
    EXPECT_EQ(bodies("/app/circle/findOne"), (std::vector<Json> { { { "type", "127" } } }));
    EXPECT_EQ(server.requests("/app/circle/commentsFind")[0].queryValue("id"), "127");
    EXPECT_EQ(shown<ui::Label>("postTitle").text(), "树林道探索");
    EXPECT_EQ(shown<ui::Label>("postAuthorName").text(), "冰雪奇缘");
    EXPECT_EQ(shown<ui::Button>("postLikeButton").currentTitle(), "21");
    EXPECT_EQ(shown<ui::Button>("postCollectButton").currentTitle(), "4");
    EXPECT_EQ(shown<ui::Button>("postCommentButton").currentTitle(), "2");
    EXPECT_EQ(shown<ui::Label>("postCommentCount").text(), "共2条评论");
    // The record says 16:30 at offset zero. Eight hours on it is 00:30 of the next day, so the
    // date changes as well, from 03-05 to 03-06.
    EXPECT_EQ(shown<ui::Label>("postTime").text(), "03-06 00:30");
    // The record gives its id as the text "127", and the screen keeps it as a number.
    EXPECT_EQ(screen->testView().circleId, 127);
    EXPECT_EQ(shown<banner::CycleScrollView>("postPictures").imageURLStringsGroup(),
        (std::vector<std::string> { "https://img.example.test/a.jpg", "https://img.example.test/b.jpg", "https://img.example.test/c.jpg" }));
    EXPECT_EQ(shown("postPictures").frame().height(), 500);
    EXPECT_EQ(screen->testView().commentArray.size(), 2u);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(ImagePost, PicturesComeFromTheContentOrTheCoverAndFollowTheAddressPolicy)
{
    // A null content stands for a missing key, and an empty string is a different case: the first
    // falls back to the cover, the second yields one blank picture. A refused address turns into a
    // blank entry and is not removed, so the pictures after it keep their positions.
    struct Case {
        const char* name;
        Json content;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        { "no content: the cover", nullptr, { "https://img.example.test/cover.jpg" } },
        { "an empty content: one blank picture", "", { "" } },
        { "an address elsewhere stays blank", "http://tracker.example/x.jpg,https://img.example.test/b.jpg",
            { "", "https://img.example.test/b.jpg" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json record = post();
        // The key is removed rather than sent as null, so this case covers a record that has no
        // content at all.
        if (c.content.is_null())
            record.erase("content");
        else
            record["content"] = c.content;
        openPost(record);
        EXPECT_EQ(shown<banner::CycleScrollView>("postPictures").imageURLStringsGroup(), c.shown);
    }
}

TEST_F(ImagePost, TheFollowButtonShowsTheFollowStateAndHidesOnTheUsersOwnPost)
{
    // States 2 and 3 are outlined on white, and 0 is filled with the base colour. The last case
    // reuses state 2 with author 10001, the signed-in user, to show that one's own post hides the
    // button whatever the follow state says.
    struct Case {
        int concern;
        std::string author;
        const char* title; // "" hidden
        const char* border;
        bool filled;
    };
    const Case cases[] = {
        { 2, "10003", "已关注", "#676769", false },
        { 3, "10003", "互相关注", "#A0C728", false },
        { 0, "10003", "关注", "#A0C728", true },
        { 2, "10001", "", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.concern) + " by " + c.author);
        Json record = post(c.author);
        record["concern"] = c.concern;
        openPost(record);
        auto& follow = shown<ui::Button>("postFollowButton");
        // An empty title marks the hidden case. The loop moves on there, because the title and
        // colours of a hidden button are not part of the check.
        if (!*c.title) {
            EXPECT_TRUE(follow.isHidden());
            continue;
        }
        EXPECT_FALSE(follow.isHidden());
        EXPECT_EQ(follow.currentTitle(), c.title);
        EXPECT_EQ(follow.layer().borderColor, colorWithHexString(c.border));
        EXPECT_EQ(follow.backgroundColor(), c.filled ? baseColor() : ui::Color::whiteColor());
    }
}

TEST(ImagePostTime, ReadsAnyOffsetAndWritesBeijingTimeWhateverThePhonesZone)
{
    // Both zones differ from Beijing's, so a result that leaned on the phone's local time would be
    // wrong in at least one of them.
    for (const char* zone : { "UTC0", "EST5EDT" }) {
        SCOPED_TRACE(zone);
        const char* old = std::getenv("TZ");
        // The value is copied, because the pointer from getenv may no longer be valid once setenv
        // has changed the variable.
        const std::string saved = old ? old : "";
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_EQ(FNImageCircleDetailsVC::postTime("2026-03-05T16:30:00.000+00:00"), "03-06 00:30");
        // A time already at +08:00 must come out unshifted, so the offset in the text is really
        // read. The next two inputs, one without seconds and offset and one empty, give an empty
        // text instead of a guess.
        EXPECT_EQ(FNImageCircleDetailsVC::postTime("2026-03-05T08:30:00.000+08:00"), "03-05 08:30");
        EXPECT_EQ(FNImageCircleDetailsVC::postTime("2026-03-05 08:30"), "");
        EXPECT_EQ(FNImageCircleDetailsVC::postTime(""), "");
        // A variable that was not set is removed again rather than set to empty, as the two can
        // mean different zones. The checks above do not leave the test on failure, so this is
        // reached.
        if (old)
            ::setenv("TZ", saved.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
}

TEST(ImagePostChips, FlowLeftToRightAndWrapAtTheBlocksWidth)
{
    // Starts at a value that no layout can produce, so the test notices if the function does not
    // write its output.
    double height = -1;
    // 345 wide (a 375-point screen): 100 + 10 + 200 fits, the next 50 does not.
    auto frames = FNImageCircleDetailsVC::chipFrames({ 100, 200, 50, 30 }, 345, height);
    // The first two chips end at 310, and 310 + 10 + 50 = 370 is over 345, so the third wraps.
    // Lines are 26 apart, a 20-point chip plus 6, and the last line counts its 6 too: two lines
    // make 52.
    EXPECT_EQ(frames, (std::vector<ui::Rect> { { 0, 0, 100, 20 }, { 110, 0, 200, 20 }, { 0, 26, 50, 20 }, { 60, 26, 30, 20 } }));
    EXPECT_EQ(height, 52);
    FNImageCircleDetailsVC::chipFrames({}, 345, height);
    EXPECT_EQ(height, 0);
}

TEST_F(ImagePost, CoCreatorsAndTheTimeLine)
{
    Json record = post();
    // The default record has 2 here, which means co-created. With 1 the first chip is hidden, but
    // it still takes up its width, so the name chip begins 10 points after it.
    record["creation"] = 1;
    openPost(record);
    auto& block = shown("postCoCreators");
    ASSERT_EQ(block.subviews().size(), 2u);
    EXPECT_TRUE(block.subviews()[0]->isHidden()) << "共创 hidden when the post is not co-created";
    EXPECT_EQ(block.subviews()[1]->frame().minX(), block.subviews()[0]->frame().width() + 10) << "the hidden chip keeps its place";
    EXPECT_EQ(block.frame().height(), 26);
    EXPECT_GT(shown("postTime").frame().minY(), block.frame().maxY());

    // Without co-creators the block collapses to no height, even though its one-line height was 26
    // just before, and the time line moves up to its edge.
    record["users"] = Json::array();
    openPost(record);
    EXPECT_EQ(shown("postCoCreators").frame().height(), 0);
    EXPECT_EQ(shown("postTime").frame().minY(), shown("postCoCreators").frame().maxY()) << "the time sits right under the text";
}

TEST_F(ImagePost, OneBusyFlagAcrossLikeFavouriteFollowAndCommentLike)
{
    openPost();
    devserver::Reply slow = devserver::Reply::json(ok(nullptr));
    // The server keeps this reply until its gate is released, which freezes the screen in the
    // middle of the like for as long as the checks need.
    slow.held = true;
    slow.gate = "like";
    server.replyOnce("GET", "/app/circle/love", slow);
    // The loading indicator covers the screen while the like is out: the other taps come as calls.
    auto& firstLike = *findViewNamed<ui::Button>(commentCell(0), "commentLikeButton");
    ASSERT_TRUE(driver.tap("#postLikeButton"));
    press("postLikeButton");
    press("postFollowButton");
    press("postCollectButton");
    press(firstLike);
    // Waits until the like has reached the server, up to five seconds. Only then do the empty
    // request lists mean that the other presses were dropped and not merely late.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 1; }, 5));
    EXPECT_TRUE(screen->testView().isRequesting);
    EXPECT_EQ(server.requests("/app/circle/love").size(), 1u);
    EXPECT_TRUE(server.requests("/app/userPublicity/publicity").empty());
    EXPECT_TRUE(server.requests("/app/circle/collection").empty());
    EXPECT_TRUE(server.requests("/app/circle/commentsLove").empty());

    // Whatever the reply, it clears the flag; a refused one leaves the buttons as they were.
    server.reply("GET", "/app/circle/collection", statusReply(500, "操作太频繁"));
    server.release("like");
    waitForReplies();
    EXPECT_FALSE(screen->testView().isRequesting);
    EXPECT_EQ(server.requests("/app/circle/findOne").size(), 2u) << "a like reloads the post";
    // The refused favourite shows the server's message and does not reload, so the post count
    // stays at 2. It must also clear the flag, which the follow below proves by getting through.
    press("postCollectButton");
    waitForReplies();
    EXPECT_FALSE(screen->testView().isRequesting);
    EXPECT_TRUE(driver.showsToast("操作太频繁"));
    EXPECT_EQ(server.requests("/app/circle/findOne").size(), 2u);
    press("postFollowButton");
    waitForReplies();
    // A follow names the author of the post, 10003, and not the post's own id.
    EXPECT_EQ(bodies("/app/userPublicity/publicity").back(), (Json { { "publicityUid", "10003" } }));
}

// The rest of the comments (targets, failed sends, likes, more replies, the menu) is the comment
// thread's, tested on both its screens in CommentThreadTests.cpp.
TEST_F(ImagePost, ASentCommentReloadsTheCommentsThenThePost)
{
    openPost();
    // Forgets the requests of the opening, so that only those caused by the sent comment remain.
    server.clearRequests();
    server.replyOnce("POST", "/app/circle/commentsInsert", devserver::Reply::json(statusReply(200, "评论成功")));
    // The capture has to exist before the comment is sent, or the first lines would be missing
    // from the order.
    core::LogCapture log; // names each request as it is sent (they may reach the server in any order)
    ASSERT_TRUE(driver.type("#commentTF", "一起 去"));
    ASSERT_TRUE(driver.pressReturn("#commentTF"));
    waitForReplies();
    std::vector<std::string> order;
    std::istringstream lines(log.text());
    // Keeps only lines that start with a web address and end in one of the two paths. The insert
    // request ends in another path and so does not show up in the order.
    for (std::string line; std::getline(lines, line);) {
        for (const char* path : { "/app/circle/commentsFind", "/app/circle/findOne" })
            if (line.size() >= std::strlen(path) && line.ends_with(path) && line.starts_with("http"))
                order.push_back(path);
    }
    EXPECT_EQ(order, (std::vector<std::string> { "/app/circle/commentsFind", "/app/circle/findOne", "/app/circle/commentsFind" }))
        << "the comments, the post, then the binding's comments";
}

TEST_F(ImagePost, TheCountOnTheButtonGrowsAsSoonAsASendSucceeds)
{
    openPost();
    server.replyOnce("POST", "/app/circle/commentsInsert", devserver::Reply::json(statusReply(200, "评论成功")));
    devserver::Reply slow = devserver::Reply::json(ok(post()));
    // While the reloaded post is held back, a new number on the button can come only from the
    // screen's own counting. The held record still says 2, so it could not supply the 3 either.
    slow.held = true;
    slow.gate = "post";
    server.replyOnce("POST", "/app/circle/findOne", slow);
    ASSERT_TRUE(driver.type("#commentTF", "好"));
    ASSERT_TRUE(driver.pressReturn("#commentTF"));
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 1; }, 5));
    // Runs what is already queued on the main loop, so that the title is read after the work
    // following the successful send.
    core::RunLoop::main().runPending();
    EXPECT_EQ(shown<ui::Button>("postCommentButton").currentTitle(), "3");
    server.release("post");
    waitForReplies();
}

TEST_F(ImagePost, TheKeyboardWidensTheFieldAndCarriesTheBar)
{
    openPost();
    // Taken before the keyboard appears, as the reference for both positions of the bar.
    const double viewHeight = screen->view()->bounds().height();
    EXPECT_EQ(commentField().frame().width(), 160);
    keyboard::KeyboardManager::postKeyboardWillShow(300);
    app.advance(0.5);
    // The field grows from 160 to 345, the screen's width less 30, and the bar's lower edge rises
    // by the keyboard's 300 points. Half a second lets the change finish before each measurement,
    // and hiding must restore both values exactly.
    EXPECT_EQ(commentField().frame().width(), 375 - 30);
    EXPECT_EQ(shown("postInputBar").frame().maxY(), viewHeight - 300);
    keyboard::KeyboardManager::postKeyboardWillHide();
    app.advance(0.5);
    EXPECT_EQ(commentField().frame().width(), 160);
    EXPECT_EQ(shown("postInputBar").frame().maxY(), viewHeight);
}

}

namespace {

// A post that did not load (the server does not know it, or no id was given) sends no like,
// favourite, follow or comment: each says why instead.
TEST_F(ImagePost, APostThatDidNotLoadTakesNoActionAndSaysWhy)
{
    struct Case {
        const char* name;
        const char* itemId;
        Json findOneBody;
    };
    // With the id "127" the body names it under "type"; with an empty id the body has no keys at
    // all, yet the request is still sent. Both get the same refusal, so both leave the screen
    // without a post.
    const Case cases[] = {
        { "unknown post", "127", { { "type", "127" } } },
        { "no id: an empty body", "", Json::object() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one server, so the requests of the first must be forgotten before the
        // second is checked.
        server.clearRequests();
        server.reply("POST", "/app/circle/findOne", statusReply(500, "帖子不存在"));
        const std::string id = c.itemId;
        screen = open<FNImageCircleDetailsVC>([&](FNImageCircleDetailsVC& s) { s.setItemId(id); });
        waitForReplies();
        EXPECT_EQ(bodies("/app/circle/findOne"), (std::vector<Json> { c.findOneBody }));
        // Gives a message from the failed load time to go, so that the next check sees the one
        // raised by the like button.
        app.advance(1.5);
        press("postLikeButton");
        EXPECT_TRUE(driver.showsToast(kNoPostYet));
        press("postCollectButton");
        press("postFollowButton");
        app.advance(1.5);
        ASSERT_TRUE(driver.type("#commentTF", "好雪"));
        ASSERT_TRUE(driver.pressReturn("#commentTF"));
        waitForReplies();
        // Checked after the typed comment as well, so that a request sent late by one of the
        // buttons would be seen here too.
        EXPECT_TRUE(server.requests("/app/circle/love").empty());
        EXPECT_TRUE(server.requests("/app/circle/collection").empty());
        EXPECT_TRUE(server.requests("/app/userPublicity/publicity").empty());
        EXPECT_TRUE(server.requests("/app/circle/commentsInsert").empty()) << "no comment with circleId 0";
        // The field is not cleared when nothing was sent, so the user can keep what was written.
        EXPECT_EQ(commentField().text(), "好雪") << "the typed text stays";
        EXPECT_FALSE(screen->testView().isRequesting);
        app.advance(1.5);
    }
}

}

namespace {

// Ten thousand addresses go in and nine come out. They are the first nine in order, numbered 0 to
// 8, so the last one kept ends in 8.jpg.
TEST_F(ImagePost, APostShowsAtMostNinePictures)
{
    Json record = post();
    std::string many;
    // The comma is put before each address but the first. A leading or trailing one would add an
    // empty entry to the list.
    for (int i = 0; i < 10000; ++i)
        many += (i ? "," : "") + std::string("https://img.example.test/") + std::to_string(i) + ".jpg";
    record["content"] = many;
    openPost(record);
    ASSERT_EQ(shown<banner::CycleScrollView>("postPictures").imageURLStringsGroup().size(), 9u);
    EXPECT_EQ(shown<banner::CycleScrollView>("postPictures").imageURLStringsGroup().back(), "https://img.example.test/8.jpg");
}

}
