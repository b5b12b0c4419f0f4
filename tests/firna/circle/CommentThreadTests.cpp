// A post's comment thread (FNCommentThread) on both screens that show it, the picture post's
// table and the video post's comment sheet: replies to the target last chosen, a failed send,
// likes and more replies, the long-press menu and deleting.

#include "PostScreenFixture.h"

#include "firna/circle/FNCommentListCell.h"
#include "firna/circle/FNCommentListView.h"
#include "firna/circle/FNCommentThread.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <type_traits>

#include "ScreenViews.h"

namespace {

using core::Json;

std::string threadOk(const Json& data) { return Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }.dump(); }

Json threadPost(const std::string& type, const std::string& author, const std::string& content)
{
    return { { "id", "127" }, { "type", type }, { "title", "树林道探索" }, { "text", "雪况很好" }, { "userUid", author }, { "userName", "冰雪奇缘" },
        { "content", content }, { "love", 1 }, { "thumbs", 21 }, { "collection", 4 }, { "collectionStatus", 1 }, { "comments", 2 },
        { "concern", 0 }, { "creation", 2 }, { "users", Json::array() } };
}

// The picture post: the thread is the table under the post's header.
struct OnThePicturePost {
    // The comment lists asked for after a send or a delete: the thread's, then the rebound post's.
    static constexpr size_t listsAfterAChange = 2;
    static constexpr const char* field = "commentTF";

    template <typename Test>
    ui::View& open(Test& test, const std::string& author)
    {
        test.server.reply("POST", "/app/circle/findOne", threadOk(threadPost("2", author, "https://img.example.test/a.jpg")));
        screen = test.template open<FNImageCircleDetailsVC>([](FNImageCircleDetailsVC& s) { s.setItemId("127"); });
        test.waitForReplies();
        return *screen->view();
    }
    FNCommentThread::TestView testView() const
    {
        const auto shown = screen->testView();
        return { shown.commentArray, shown.circleId, shown.superiorId, shown.isRequesting };
    }
    std::shared_ptr<FNImageCircleDetailsVC> screen;
};

// The video post: the thread is the comment sheet its comment button opens.
struct OnTheCommentSheet {
    // The sheet's own list; the video post reloads only the post.
    static constexpr size_t listsAfterAChange = 1;
    static constexpr const char* field = "sheetCommentTF";

    template <typename Test>
    ui::View& open(Test& test, const std::string& author)
    {
        auto movie = storage::readWholeFile(devserver::DevServer::demoDir() + "/video/ski.mov");
        devserver::Reply reply;
        if (movie)
            reply.body = *movie;
        reply.contentType = "video/quicktime";
        test.server.reply("GET", "/api/demo/ski.mov", reply);
        test.server.reply("POST", "/app/circle/findOne", threadOk(threadPost("1", author, test.server.baseUrl() + "/api/demo/ski.mov")));
        screen = test.template open<FNVIideoCircleDetailsVC>([](FNVIideoCircleDetailsVC& s) { s.setItemId("127"); });
        test.waitForReplies();
        EXPECT_TRUE(test.driver.tap("#CommentBtn"));
        test.waitForReplies();
        test.app.advance(0.5);
        test.app.settle();
        if (auto* shown = sheet())
            return *shown;
        ADD_FAILURE() << "the comment button opened no sheet";
        return *screen->view();
    }
    FNCommentThread::TestView testView() const { return sheet()->testView(); }
    static FNCommentListView* sheet()
    {
        for (const auto& child : ui::Application::shared().keyWindow()->subviews())
            if (auto* found = dynamic_cast<FNCommentListView*>(child.get()))
                return found;
        return nullptr;
    }
    std::shared_ptr<FNVIideoCircleDetailsVC> screen;
};

template <typename Host>
class CommentThread : public PostScreenLoopbackTest { // the comment sheet's video comes from the server
protected:
    // The comments of postComments(), the signed-in 10001 the author of the second.
    void SetUp() override
    {
        PostScreenLoopbackTest::SetUp();
        server.reply("GET", "/app/circle/commentsFind", threadOk(postComments()));
        signInAs("10001");
    }
    // The post (by `author`) on the host's screen, its comments shown.
    void openPost(const std::string& author = "10003")
    {
        root = &host.open(*this, author);
    }
    FNCommentThread::TestView thread() const { return host.testView(); }
    ui::TextField& field() { return *findViewNamed<ui::TextField>(*root, Host::field); }
    ui::TableView& table() { return *findViewNamed<ui::TableView>(*root, "commentTable"); }
    // The comment row's cell as the table shows it, scrolled into view.
    FNCommentListCell& row(long index)
    {
        table().scrollToRowAtIndexPath({ 0, index }, ui::TableViewScrollPosition::Top, false);
        return dynamic_cast<FNCommentListCell&>(*table().cellForRowAtIndexPath({ 0, index }));
    }
    // A button's action as a tap sends it (also under the loading indicator, which takes taps).
    static void press(ui::View& in, const std::string& identifier)
    {
        findViewNamed<ui::Button>(in, identifier)->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    }
    // The text in the field, then the return key as the field's delegate hears it.
    void send(const std::string& text)
    {
        field().setText(text);
        field().delegate()->textFieldShouldReturn(field());
        waitForReplies();
    }
    bool menuShown() const { return dynamic_cast<ui::AlertController*>(top()->presentedViewController()) != nullptr; }

    friend Host; // the host opens its screen as the fixture does
    Host host;
    ui::View* root = nullptr;
};

using Hosts = ::testing::Types<OnThePicturePost, OnTheCommentSheet>;
struct HostName {
    template <typename Host>
    static std::string GetName(int) { return std::is_same_v<Host, OnThePicturePost> ? "OnThePicturePost" : "OnTheCommentSheet"; }
};
TYPED_TEST_SUITE(CommentThread, Hosts, HostName);

TYPED_TEST(CommentThread, RepliesGoToTheTargetLastChosenAndAFailedSendKeepsTextAndTarget)
{
    this->openPost();
    // The first comment's reply control, then the one of its reply 11: the last choice counts.
    this->press(this->row(0), "commentReplyButton");
    EXPECT_EQ(this->thread().superiorId, 1);
    auto& reply11 = *this->row(0).replyRows()[1];
    ASSERT_EQ(reply11.tag(), 11);
    this->press(reply11, "replyButton");
    EXPECT_EQ(this->thread().superiorId, 11);
    EXPECT_TRUE(this->field().isFirstResponder());

    // A failed send keeps the text and the target.
    this->server.replyOnce("POST", "/app/circle/commentsInsert", devserver::Reply::json(statusReply(500, "含有敏感词")));
    this->send("一起 去");
    EXPECT_TRUE(this->driver.showsToast("含有敏感词"));
    EXPECT_EQ(this->field().text(), "一起 去");
    EXPECT_EQ(this->thread().superiorId, 11);

    // Sent: the field empties and the next comment answers the post itself.
    this->server.clearRequests();
    this->server.reply("POST", "/app/circle/commentsInsert", statusReply(200, "评论成功"));
    this->field().becomeFirstResponder();
    this->send("一起 去");
    this->send("再来");
    EXPECT_EQ(this->bodies("/app/circle/commentsInsert"),
        (std::vector<Json> { { { "circleId", 127 }, { "superiorId", 11 }, { "content", "一起 去" } },
            { { "circleId", 127 }, { "superiorId", 0 }, { "content", "再来" } } }));
    EXPECT_EQ(this->field().text(), "");
    EXPECT_EQ(this->thread().superiorId, 0);
    EXPECT_EQ(this->thread().circleId, 127);
    EXPECT_FALSE(this->field().isFirstResponder());
    EXPECT_EQ(this->server.requests("/app/circle/findOne").size(), 2u) << "each send reloads the post";

    // An empty field sends nothing; the keyboard still closes.
    this->server.clearRequests();
    this->field().becomeFirstResponder();
    this->send("");
    EXPECT_TRUE(this->server.requests("/app/circle/commentsInsert").empty());
    EXPECT_FALSE(this->field().isFirstResponder());
}

TYPED_TEST(CommentThread, MoreRepliesOneRowAtATimeAndALikeWhileAReplyIsChosenReloadsAndFoldsThemBack)
{
    this->openPost();
    auto* cell = &this->row(0);
    EXPECT_EQ(cell->replyRows().size(), 3u);
    const double folded = this->table().rectForRowAtIndexPath({ 0, 0 }).height();
    this->press(*cell, "expandButton");
    cell = dynamic_cast<FNCommentListCell*>(this->table().cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->replyRows().size(), 4u);
    EXPECT_GT(this->table().rectForRowAtIndexPath({ 0, 0 }).height(), folded) << "the row grew with its replies";
    EXPECT_EQ(this->thread().commentArray[0].moreType, 1);

    // A pending reply choice blocks no like; the like reloads the list, and every comment folds
    // back to three replies.
    this->server.replyOnce("POST", "/app/circle/commentsLove", devserver::Reply::json(statusReply(200, "点赞成功")));
    this->press(this->row(1), "commentReplyButton");
    this->press(this->row(1), "commentLikeButton");
    this->waitForReplies();
    EXPECT_EQ(this->bodies("/app/circle/commentsLove"), (std::vector<Json> { { { "id", 2 } } }));
    EXPECT_EQ(this->thread().commentArray[0].moreType, 0);
    EXPECT_EQ(this->row(0).replyRows().size(), 3u);
    EXPECT_FALSE(this->thread().isRequesting);
}

TYPED_TEST(CommentThread, TheMenuIsOnlyForTheAuthorsAndItsDeleteNamesTheCommentAsText)
{
    this->openPost("10003");
    // Comment 1 is by 10000 on 10003's post: neither is the signed-in 10001.
    this->row(0);
    ASSERT_TRUE(this->driver.longPress("树间距有点窄"));
    this->app.settle();
    EXPECT_FALSE(this->menuShown()) << "neither author: no menu";

    this->row(1);
    ASSERT_TRUE(this->driver.longPress("好看")); // the user's own comment
    this->app.settle();
    ASSERT_TRUE(this->menuShown());
    this->server.clearRequests();
    this->server.replyOnce("POST", "/app/circle/commentsDelete", devserver::Reply::json(statusReply(200, "删除成功")));
    ASSERT_TRUE(this->driver.triggerAlertAction("删除"));
    this->waitForReplies();
    EXPECT_EQ(this->bodies("/app/circle/commentsDelete"), (std::vector<Json> { { { "id", "2" } } }));
    EXPECT_EQ(this->server.requests("/app/circle/commentsFind").size(), TypeParam::listsAfterAChange);
    EXPECT_EQ(this->server.requests("/app/circle/findOne").size(), 1u) << "a delete reloads the post";

    // Without a signed-in profile: no menu.
    ZKTools::shareInstance().setUserInfo(std::shared_ptr<const FNUserInfoModel> {});
    this->row(1);
    ASSERT_TRUE(this->driver.longPress("好看"));
    this->app.settle();
    EXPECT_FALSE(this->menuShown());
}

TEST(CommentThreadMenu, OnlyTheCommentsAuthorOrThePostsMayManageIt)
{
    struct Case {
        const char* me;
        const char* postAuthor;
        const char* commentAuthor;
        bool may;
    };
    for (const Case& c : { Case { "1", "1", "2", true }, Case { "2", "1", "2", true }, Case { "3", "1", "2", false }, Case { "", "", "", false } })
        EXPECT_EQ(FNCommentThread::mayManage(c.me, c.postAuthor, c.commentAuthor), c.may) << c.me << c.postAuthor << c.commentAuthor;
}

class CommentWithoutId : public ListsScreenTest { };

TEST_F(CommentWithoutId, ACommentWithoutAnIdIsNotSent)
{
    bool answered = false;
    FNDeleteComment(FNCommentModel {}, [&](bool, const Json&) { answered = true; });
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/circle/commentsDelete").empty());
    EXPECT_FALSE(answered);
}

}
