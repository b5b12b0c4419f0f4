// The own home page (its posts, likes, deletes and sheets) and the home page header.
#include "ListsFixture.h"
#include "ScreenViews.h"

#include "firna/account/lists/FNFavoriteListController.h"
#include "firna/account/mine/FNPersonalDataVC.h"
#include "firna/base/FNLoginAlertView.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/snowmap/FNPunchSnowVC.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "firna/social/chat/FNMyPrivateMsgVC.h"
#include "firna/social/friends/FNFanFollowListVC.h"
#include "firna/social/friends/FNFocusListView.h"
#include "firna/social/friends/FNPersonFriendListView.h"
#include "firna/social/friends/FNPersonalHomeVC.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/ui/ImageView.h"

#include <stdexcept>

namespace {

using core::Json;

// A view under `root` by its name, shown or not; the test fails at once without it.
template <typename T = ui::View>
T& named(ui::View& root, const std::string& identifier)
{
    // The lookup includes hidden views, which the tests need when they check isHidden(). It throws
    // because a GoogleTest fatal assertion cannot be used in a function that returns a reference.
    T* found = findViewNamed<T>(root, identifier);
    if (!found)
        throw std::runtime_error("no view #" + identifier);
    return *found;
}

// A control's touch-up action, as a tap on it runs it.
void press(ui::View& root, const std::string& identifier)
{
    // No touch is involved, so the action runs even on a hidden button. The header tests rely on
    // this to show that the page type, and not just visibility, decides what a button does.
    named<ui::Control>(root, identifier).sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
}

// Posts "p<first>" ... of the given type.
Json homePosts(int first, int count, const std::string& type = "2")
{
    // Numbering runs from first to first + count - 1: homePosts(21, 5, "1") gives "p21" to "p25".
    // A count of 0 gives an empty array, which stands for a page without posts.
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({ { "id", "p" + std::to_string(i) }, { "type", type }, { "title", "帖子" + std::to_string(i) }, { "love", 1 }, { "thumbs", 3 } });
    return rows;
}

// A profile whose `pageVo` holds `rows`.
std::string profile(const Json& rows, const std::string& signature = "周末就去滑雪")
{
    // The header's fields and the posts travel in one reply, so a single request fills the whole
    // page. "pages" and "total" stay at 2 and 27 whatever the rows are, so a case differs from the
    // next by its row count alone.
    Json data { { "name", "雪山飞狐" }, { "signature", signature }, { "levelSort", "3" }, { "levelName", "初级滑手" }, { "fans", 9 },
        { "pageVo", { { "pages", 2 }, { "total", 27 }, { "list", rows } } } };
    return Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }.dump();
}

// Fixture for the signed-in user's own page. openHome() shows it with a first page, nextPage()
// scrolls for another, and the small accessors look views up afresh because a reload can replace
// them.
class PersonalHome : public ListsScreenTest {
protected:
    void SetUp() override
    {
        // The base runs first, since the tests use the server and navigation it provides.
        ListsScreenTest::SetUp();
        // "1" counts as signed in; the like test writes "0" here to sign the user out while the
        // page is already open.
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        FNUserInfoModel me;
        me.userUid = "10001";
        me.name = "雪山飞狐";
        ZKTools::shareInstance().setUserInfo(me);
    }
    // The page on a stack above a plain screen, its first page in.
    FNPersonalHomeVC& openHome(const std::string& firstPage)
    {
        // Prepared before the push, because appearing is what makes the page load. It answers one
        // request, so a test that causes a further load has to prepare a reply for that too.
        server.replyOnce("POST", "/app/user/getUserInfo", devserver::Reply::json(firstPage));
        // The plain screen underneath gives the page something to be pushed onto, so it appears
        // through the navigation stack as in the app.
        open<ui::ViewController>();
        home = std::make_shared<FNPersonalHomeVC>();
        home->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(home, false);
        // Settling lets the push finish and the page send its request; only then is there a reply
        // to wait for.
        app.settle();
        waitForReplies();
        // The reference stays good while home holds this page. A second call replaces home, so a
        // reference from an earlier call should not be used after it.
        return *home;
    }
    void nextPage(const std::string& reply)
    {
        server.replyOnce("POST", "/app/user/getUserInfo", devserver::Reply::json(reply));
        // The scroll to the bottom is what asks for the next page. A fatal failure here leaves
        // this helper but not the test that called it, which goes on to its own checks.
        ASSERT_TRUE(driver.scrollToBottom("#CollectionView"));
        waitForReplies();
    }
    ui::CollectionView& grid() { return named<ui::CollectionView>(*home->view(), "CollectionView"); }
    FNPersonHomeCollectionCell* tile(long item)
    {
        // Layout runs first so that cells exist for the current posts. The result is null when
        // there is no cell of this class at that index, so the index has to be one that is laid
        // out.
        grid().layoutIfNeeded();
        return dynamic_cast<FNPersonHomeCollectionCell*>(grid().cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
    }
    FNPersonHemoHeadView* header()
    {
        // Laid out first for the same reason as the tiles. The pointer belongs to the grid, so it
        // is better fetched again after a reload than kept.
        grid().layoutIfNeeded();
        return dynamic_cast<FNPersonHemoHeadView*>(grid().supplementaryViewForElementKind(ui::CollectionElementKindSectionHeader, ui::IndexPath::forItem(0, 0)));
    }
    // Dereferenced without a check, so the grid must already have its footer; openHome() has to
    // come first.
    refresh::RefreshFooter& footer() { return *refresh::RefreshFooter::of(grid()); }
    LPNoDataView* emptyView()
    {
        // Looks at direct subviews only, and also returns a view that is hidden. Callers therefore
        // check isHidden() as well as null.
        for (auto& subview : grid().subviews())
            if (auto* found = dynamic_cast<LPNoDataView*>(subview.get()))
                return found;
        return nullptr;
    }
    // Counts since the record was last cleared. Tests note the number before a step and compare
    // after it, so earlier loads do not matter.
    size_t loads() const { return server.requests("/app/user/getUserInfo").size(); }

    std::shared_ptr<FNPersonalHomeVC> home;
};

TEST_F(PersonalHome, TheHeaderIsAsHighAsItsSignatureOnEachWidth)
{
    // Twenty characters: one line at 375 points (wrapped at 307), two at 320 (wrapped at 261).
    // 0.56 × 375 is a hair above 210 in binary, so its ceiling is 211; 0.56 × 320 gives 180.
    const std::string signature = "二十个字的个性签名二十个字的个性签名二十";
    // One line of 16.8, the 211 of the picture part and a fixed 44 make 271.8, the height the real
    // header is checked against below.
    EXPECT_NEAR(FNPersonHemoHeadView::heightForSignature(signature, 375), 16.8 + 211 + 44, 1e-9);
    // The narrower header wraps to two lines, 2 × 16.8 = 33.6, which gives 257.6 in total.
    EXPECT_NEAR(FNPersonHemoHeadView::heightForSignature(signature, 320), 33.6 + 180 + 44, 1e-9);
    // An empty signature takes no line at all: 0 + 211 + 44 = 255.
    EXPECT_NEAR(FNPersonHemoHeadView::heightForSignature("", 375), 255, 1e-9);

    auto& screen = openHome(profile(homePosts(1, 3), signature));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    auto* head = header();
    ASSERT_TRUE(head);
    EXPECT_NEAR(head->frame().height(), 271.8, 1e-6);
    // The height the page worked out must equal the height the header was given; a difference
    // would leave a gap or an overlap above the first tile.
    EXPECT_NEAR(screen.testView().headerHeight, 271.8, 1e-6);
    EXPECT_EQ(named<ui::Label>(*head, "userName").text(), "雪山飞狐");
    EXPECT_EQ(head->type, 1);
    auto* first = tile(0);
    ASSERT_TRUE(first);
    EXPECT_GE(first->frame().y(), head->frame().maxY());
    // The own page offers deleting on its posts.
    EXPECT_FALSE(named(*first, "deleteButton").isHidden());
    EXPECT_EQ(bodies("/app/user/getUserInfo")[0], (Json { { "page", 1 }, { "size", 20 }, { "data", Json::object() } }));
}

TEST_F(PersonalHome, PagesOfPostsEndTheFooterAndShowTheEmptyView)
{
    // The page size is 20, so a page with fewer posts means the end. A short first page hides the
    // footer, while a short second page keeps it and marks it as having no more data. A full first
    // page leaves it ready to load.
    struct Case {
        const char* name;
        std::vector<int> pages; // posts per page, in order
        size_t shown;
        bool footerHidden;
        bool ended; // read while the footer shows
    } cases[] = {
        { "no posts", { 0 }, 0, true, false },
        { "five", { 5 }, 5, true, true },
        { "twenty then none", { 20, 0 }, 20, false, true },
        { "twenty then seven", { 20, 7 }, 27, false, true },
        { "twenty", { 20 }, 20, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server, so the record is cleared for back() to speak of this case.
        server.clearRequests();
        auto& screen = openHome(profile(homePosts(1, c.pages[0])));
        // The next page continues the numbering: after 20 posts it starts at "p21", and with seven
        // more the grid holds 27.
        int next = c.pages[0] + 1;
        for (size_t i = 1; i < c.pages.size(); ++i) {
            nextPage(profile(homePosts(next, c.pages[i])));
            next += c.pages[i];
        }
        EXPECT_EQ(grid().numberOfItemsInSection(0), static_cast<long>(c.shown));
        EXPECT_EQ(footer().isHidden(), c.footerHidden);
        if (!c.footerHidden) {
            // Compares two booleans, so a footer that ends too early fails just like one that does
            // not end.
            EXPECT_EQ(footer().state() == refresh::State::NoMoreData, c.ended);
        }
        auto* empty = emptyView();
        // A missing empty view and a hidden one both count as not shown.
        EXPECT_EQ(empty && !empty->isHidden(), c.shown == 0);
        if (c.shown == 0) {
            // Just below the header (a 375 × 667 screen: 20 more), to the bottom of the screen.
            EXPECT_NEAR(empty->frame().y(), screen.testView().headerHeight + 20, 1e-6);
            // Its bottom edge meets the bottom of the 667 point screen.
            EXPECT_NEAR(empty->frame().maxY(), 667, 1e-6);
        }
        if (c.pages.size() > 1) {
            EXPECT_EQ(bodies("/app/user/getUserInfo").back()["page"], 2);
        }
    }
}

TEST_F(PersonalHome, APostOpensByItsTypeFromAllThePostsShown)
{
    // Page 2 is mixed on purpose: "p21" to "p25" have type "1", "p26" has type "3" and "p27" type
    // "2". A post opened from the wrong page or position would then give another id or another
    // screen.
    Json second = homePosts(21, 5, "1");
    second.push_back({ { "id", "p26" }, { "type", "3" } });
    second.push_back({ { "id", "p27" }, { "type", "2" } });
    auto& screen = openHome(profile(homePosts(1, 20)));
    nextPage(profile(second));
    ASSERT_EQ(grid().numberOfItemsInSection(0), 27);
    // Page 1 again from here on, its second post of no known type.
    Json again = homePosts(1, 20);
    again[1]["type"] = "3";
    // A standing reply, since returning from a post reloads the page and this test returns twice.
    server.reply("POST", "/app/user/getUserInfo", profile(again));

    // Item 24 is "p25", the fifth post of page 2. It is found only if the index runs over both
    // pages together; page 1 has just 20 posts.
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 24));
    app.settle();
    auto* video = dynamic_cast<FNVIideoCircleDetailsVC*>(top());
    ASSERT_TRUE(video) << "the 25th post is a video post";
    EXPECT_EQ(video->testView().itemId, "p25");
    EXPECT_TRUE(video->hidesBottomBarWhenPushed);
    // Noted while the post is open, so the difference counts only what the return causes.
    const size_t before = loads();
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    EXPECT_EQ(loads(), before + 1) << "back from a post, the page loads again";
    // The reload starts over at page 1 instead of asking for the page that was last loaded.
    EXPECT_EQ(bodies("/app/user/getUserInfo").back()["page"], 1);

    // Page 1 came again (20 posts): open an image post, then a post of no known type.
    grid().setContentOffset({ 0, grid().minimumOffsetY() });
    app.settle();
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 0));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNImageCircleDetailsVC*>(top()));
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    // Item 1 is the post whose type became "3"; selecting it must leave the page itself on top.
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 1));
    app.settle();
    EXPECT_EQ(top(), &screen);
    ASSERT_TRUE(tile(0) && tile(1));
    EXPECT_EQ(tile(1)->frame().height(), 365);
    EXPECT_EQ(tile(0)->frame().height(), 330);
}

TEST_F(PersonalHome, ALikeNeedsASignInAndAnIdAndReloadsThePage)
{
    Json rows = homePosts(1, 2);
    // The second post is given an empty id to show that its like button sends nothing.
    rows[1]["id"] = "";
    openHome(profile(rows));
    server.reply("GET", "/app/circle/love", statusReply(200, "点赞成功"));
    // The standing reply is for the reload that follows a successful like.
    server.reply("POST", "/app/user/getUserInfo", profile(rows));

    // Signed out after the page has loaded, so the status has to be read at the moment of the tap.
    LPUserDefaults::saveValue("0", "LoginStatus");
    ASSERT_TRUE(driver.raw().tapView(named(*tile(0), "loveBtn")));
    app.settle();
    EXPECT_TRUE(driver.findVisible("去登录"));
    // The sign-in question takes the place of the request; nothing may reach the server before the
    // user is signed in.
    EXPECT_TRUE(server.requests("/app/circle/love").empty());
    ASSERT_TRUE(driver.tap("再想想"));
    // Gives the dismissed alert time to go, so that it does not catch the next tap.
    app.advance(0.5);
    app.settle();

    LPUserDefaults::saveValue("1", "LoginStatus");
    ASSERT_TRUE(driver.raw().tapView(named(*tile(1), "loveBtn")));
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/circle/love").empty()) << "no like without an id";

    const size_t before = loads();
    ASSERT_TRUE(driver.raw().tapView(named(*tile(0), "loveBtn")));
    waitForReplies();
    auto likes = server.requests("/app/circle/love");
    ASSERT_EQ(likes.size(), 1u);
    // The like is a GET, so the id travels in the query and not in a body.
    EXPECT_EQ(likes[0].queryValue("id"), "p1");
    // Exactly one reload; the two earlier taps, signed out and without an id, are before the noted
    // count.
    EXPECT_EQ(loads(), before + 1);
    EXPECT_EQ(bodies("/app/user/getUserInfo").back()["page"], 1);
}

TEST_F(PersonalHome, ADeleteIsConfirmedAndNeverNamesAnEmptyId)
{
    Json rows = homePosts(1, 2);
    // The key is missing altogether here, where the like test uses an empty string.
    rows[1].erase("id");
    openHome(profile(rows));
    // The reload after the successful delete will list just "p2", so the single tile at the end
    // proves that the grid shows the server's answer.
    server.reply("POST", "/app/user/getUserInfo", profile(homePosts(2, 1)));

    ASSERT_TRUE(driver.raw().tapView(named(*tile(1), "deleteButton")));
    app.settle();
    // The missing id is caught before the confirmation, so the user is not asked about a delete
    // that cannot be sent.
    EXPECT_TRUE(driver.showsToast("无法删除该帖子"));
    EXPECT_FALSE(driver.findVisible("确定要删除帖子吗？"));
    app.advance(1.5);

    // Refused: told, nothing reloads.
    server.reply("POST", "/app/circle/deleted", statusReply(500, "删除失败"));
    // Noted once for both attempts: the refused one must leave the count as it is, and the
    // accepted one must raise it by one.
    const size_t before = loads();
    ASSERT_TRUE(driver.raw().tapView(named(*tile(0), "deleteButton")));
    // Half a second for the confirmation to come up before its button is tapped.
    app.advance(0.5);
    EXPECT_TRUE(driver.findVisible("删除帖子"));
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("删除失败"));
    EXPECT_EQ(loads(), before);
    app.advance(1.5);

    // Replaces the refusal, so the same tap on the same post now succeeds.
    server.reply("POST", "/app/circle/deleted", statusReply(200, "删除成功"));
    ASSERT_TRUE(driver.raw().tapView(named(*tile(0), "deleteButton")));
    app.advance(0.5);
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();
    auto deleted = bodies("/app/circle/deleted");
    // One refused and one accepted request. The tap on the post without an id added none, and the
    // second body names "p1" alone.
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted[1], (Json { { "id", "p1" } }));
    EXPECT_EQ(loads(), before + 1);
    EXPECT_EQ(grid().numberOfItemsInSection(0), 1);
}

TEST_F(PersonalHome, EveryAppearanceAndEverySavedProfileReload)
{
    openHome(profile(homePosts(1, 1)));
    server.reply("POST", "/app/user/getUserInfo", profile(homePosts(1, 1)));
    size_t before = loads();
    // The notification has the page reload while it is on screen, without any appearance, so the
    // two triggers are tested apart.
    core::NotificationCenter::defaultCenter().post("personInfoChangedSuccess", std::string());
    waitForReplies();
    EXPECT_EQ(loads(), before + 1);

    // Covering the page makes it disappear, which is needed for the pop below to count as a new
    // appearance.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    app.settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "shown again when the page goes";
    // Noted again after the push, so that only a load caused by coming back is counted.
    before = loads();
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    EXPECT_EQ(loads(), before + 1);
    // The bar is hidden again on the return, so hiding it is tied to appearing and not to the
    // first load alone.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(PersonalHome, TheFriendsSheetAddsAFriendAndWritesToOne)
{
    // One friend is enough: the id and name in this row are what the chat must receive at the end.
    server.reply("POST", "/app/userFriend/find",
        pageReply(Json::array({ { { "friendUid", "10000" }, { "friendName", "踏雪无痕" }, { "friendUrl", "" } } })));
    openHome(profile(homePosts(1, 1)));
    auto* head = header();
    ASSERT_TRUE(head);
    ASSERT_TRUE(driver.raw().tapView(named(*head, "myFriendsButton")));
    // Lets the sheet finish sliding in before its views are looked for and its friends are waited
    // on.
    app.advance(0.6);
    waitForReplies();
    auto* friendView = findViewNamed(app.window(), "FNPersonFriendListView");
    ASSERT_TRUE(friendView);
    EXPECT_TRUE(driver.findVisible("#FNPersonFriendListView"));
    // The sheet leaves 200 points free at the top: 667 - 200 = 467, the height the panel tests use
    // as well.
    EXPECT_EQ(friendView->frame().height(), 667 - 200);

    // Adding: the sheet closes at once, even though the server then refuses.
    core::LogCapture log;
    server.reply("POST", "/app/userFriend/insert", statusReply(500, "该用户不存在"));
    ASSERT_TRUE(driver.tap("#addButton"));
    app.advance(0.6);
    ASSERT_TRUE(driver.type("#textField", "13912345678"));
    ASSERT_TRUE(driver.tap("确定"));
    app.advance(0.6);
    // Read before the reply is waited for; a sheet that closed on the server's answer would still
    // be visible here.
    EXPECT_FALSE(driver.findVisible("#FNPersonFriendListView")) << "closed without waiting";
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("该用户不存在"));
    // Comparing the whole list checks the count too: one request, carrying the typed number.
    EXPECT_EQ(bodies("/app/userFriend/insert"), (std::vector<Json> { Json { { "phone", "13912345678" } } }));
    EXPECT_FALSE(log.contains("13912345678")) << "the friend's number stays out of the log";
    app.advance(1.5);

    server.reply("POST", "/app/userFriend/insert", statusReply(200, "已发送好友申请"));
    // The header is fetched anew instead of using the earlier pointer, which a reload may have
    // left behind.
    ASSERT_TRUE(driver.raw().tapView(named(*header(), "myFriendsButton")));
    app.advance(0.6);
    ASSERT_TRUE(driver.tap("#addButton"));
    app.advance(0.6);
    ASSERT_TRUE(driver.type("#textField", "13912345679"));
    ASSERT_TRUE(driver.tap("确定"));
    waitForReplies();
    EXPECT_TRUE(driver.shows("已发送好友申请"));
    // Time for the message to go before the sheet is opened a third time.
    app.advance(2);

    // Writing to a friend: the chat opens and the sheet goes.
    ASSERT_TRUE(driver.raw().tapView(named(*header(), "myFriendsButton")));
    app.advance(0.6);
    ASSERT_TRUE(driver.tap("#sixinButton"));
    app.advance(0.6);
    app.settle();
    // A null here means that the chat was not pushed or that another screen ended up on top.
    auto* chat = dynamic_cast<FNCustomChatViewController*>(top());
    ASSERT_TRUE(chat);
    // The id and the name come from the friend's row in the sheet, so the chat opens with the
    // person who was tapped.
    EXPECT_EQ(chat->userUid, "10000");
    EXPECT_EQ(chat->userName, "踏雪无痕");
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed);
    EXPECT_FALSE(driver.findVisible("#FNPersonFriendListView"));
}

TEST_F(PersonalHome, TheFollowsCountOpensTheFollowsSheet)
{
    // An empty list is enough, since the test is about the sheet opening and not about its rows.
    server.reply("POST", "/app/userPublicity/findList", pageReply(Json::array()));
    openHome(profile(homePosts(1, 1)));
    ASSERT_TRUE(driver.raw().tapView(named(*header(), "followCount")));
    app.advance(0.6);
    waitForReplies();
    auto* focusView = findViewNamed(app.window(), "FNFocusListView");
    // The lookup by name also finds hidden views, so being found is not proof of being shown; the
    // two checks after it cover that.
    ASSERT_TRUE(focusView);
    EXPECT_FALSE(focusView->isHidden());
    EXPECT_TRUE(focusView->window());
    EXPECT_EQ(top(), home.get()) << "a sheet, not a screen";
}

// --- The header on its own

class HomeHeader : public ListsScreenTest {
protected:
    // Puts the header on a plain screen inside a navigation stack, without the page around it. The
    // stack is needed because several of its buttons push screens. The height of 360 is just a
    // starting frame that tests may change.
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        open<ui::ViewController>();
        head = std::make_shared<FNPersonHemoHeadView>(ui::Rect(0, 0, 375, 360));
        navigation->topViewController()->view()->addSubview(head);
        app.settle();
    }
    // Fields left out of the JSON take whatever the model gives them by default, so a test names
    // the ones it is about.
    FNMineInfoModel profileWith(const Json& fields) { return FNMineInfoModel::fromJson(fields); }
    template <typename T = ui::View>
    T& part(const std::string& identifier) { return named<T>(*head, identifier); }
    // These short forms throw when the name is missing or belongs to a view of another class.
    ui::Label& label(const std::string& identifier) { return part<ui::Label>(identifier); }
    ui::Button& button(const std::string& identifier) { return part<ui::Button>(identifier); }
    std::shared_ptr<FNPersonHemoHeadView> head;
};

TEST_F(HomeHeader, TheProfileDecidesNameCountsSignatureAndBadge)
{
    // The held user gets a name found nowhere else in the test, so the label shows clearly when
    // the header falls back to it.
    FNUserInfoModel me;
    me.name = "持有的用户";
    ZKTools::shareInstance().setUserInfo(me);
    // The counts are all different, so a label wired to the wrong field fails.
    head->setModel(profileWith({ { "name", "" }, { "skill", 36 }, { "tsan", 21 }, { "concern", 7 }, { "fans", 9 }, { "love", 8 },
        { "collection", 4 }, { "look", 12 }, { "snowNumber", 5 }, { "signature", "周末就去滑雪" } }));
    EXPECT_EQ(label("userName").text(), "持有的用户");
    EXPECT_EQ(label("NumberdaysCount").text(), "36");
    EXPECT_EQ(label("givelikeCount").text(), "21");
    EXPECT_EQ(label("followCount").text(), "7");
    EXPECT_EQ(label("fansCount").text(), "9");
    EXPECT_EQ(label("favoriteNum").text(), "8");
    EXPECT_EQ(label("storeNum").text(), "4");
    EXPECT_EQ(label("historyNum").text(), "12");
    EXPECT_EQ(button("snowResortBtn").currentTitle(), "已点亮的雪场(5)");
    // With no held user there is nothing to fall back on, and the empty name stays empty.
    ZKTools::shareInstance().UserDefaulatsRemove();
    head->setModel(profileWith({ { "name", "" } }));
    EXPECT_EQ(label("userName").text(), "");
    head->setModel(profileWith({ { "name", "雪山飞狐" } }));
    EXPECT_EQ(label("userName").text(), "雪山飞狐");

    // Three settings: 0 shows signature and medals, 1 hides both, 2 hides the signature but keeps
    // the medals. A hidden strip is checked through its height of 0, so it takes no room.
    struct Shows {
        int shows;
        bool signatureHidden;
        double strip;
    } shows[] = { { 0, false, 71 }, { 1, true, 0 }, { 2, true, 71 } };
    for (const auto& s : shows) {
        SCOPED_TRACE(s.shows);
        head->setModel(profileWith({ { "shows", s.shows }, { "signature", "签名" } }));
        // The strip's height changes in layout, so it has to run before the frame is read.
        head->layoutIfNeeded();
        EXPECT_EQ(label("signatureContent").isHidden(), s.signatureHidden);
        EXPECT_EQ(part<ui::ScrollView>("medalStrip").frame().height(), s.strip);
    }

    const auto& colours = ZKTools::shareInstance().levelColorList();
    // Levels count from 1, so "1" takes the first colour of the list. "0" and "21" both get the
    // red fallback but keep the level's name. An empty level shows "初级" in green even though a
    // name was sent.
    struct Badge {
        const char* levelSort;
        const char* title;
        ui::Color colour;
    } badges[] = { { "0", " 初级滑手", colorWithHexString("#FF3521") }, { "21", " 初级滑手", colorWithHexString("#FF3521") },
        { "", "初级", colorWithHexString("#A0C728") }, { "1", " 初级滑手", colours[0] } };
    for (const auto& b : badges) {
        SCOPED_TRACE(b.levelSort);
        head->setModel(profileWith({ { "levelSort", b.levelSort }, { "levelName", "初级滑手" } }));
        EXPECT_EQ(button("userLevel").currentTitle(), b.title);
        EXPECT_EQ(button("userLevel").backgroundColor(), b.colour);
    }
}

// The grey band behind the profile ends under the entries row: at its design height for a
// one-line signature, lower under a long one, so it never cuts the counts.
TEST_F(HomeHeader, TheBandReachesBelowTheEntriesUnderAnySignature)
{
    // Finds the layer by its name. Without it the result is an empty rectangle, which fails the
    // check against 254 instead of passing unnoticed.
    auto band = [&]() -> ui::Rect {
        for (const auto& layer : head->layer().sublayers())
            if (layer->name == "gradientLayer")
                return layer->frame;
        return {};
    };
    head->setType(1);
    // The loop adds 5 × 18 = 90 characters. At 21 to a line, four lines hold 84, so the last six
    // start a fifth.
    std::string fiveLines; // 21 characters to a line at 375 points: five lines
    for (int i = 0; i < 5 * 18; ++i)
        fiveLines += "雪";
    struct Case {
        const char* name;
        std::string signature;
    } cases[] = { { "one line", "周末就去滑雪" }, { "five lines", fiveLines } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame gets the height computed for this very signature, as the header would have on
        // the page; a fixed height would not test the long case.
        const double height = FNPersonHemoHeadView::heightForSignature(c.signature, 375);
        head->setFrame(ui::Rect(0, 0, 375, height));
        head->setModel(profileWith({ { "signature", c.signature } }));
        head->layoutIfNeeded();
        const double entries = part("entriesView").frame().maxY();
        EXPECT_GE(band().maxY(), entries);
        EXPECT_GE(band().maxY(), label("fansTitle").frame().maxY());
        EXPECT_GE(band().maxY(), 254) << "never shorter than the design";
        // The upper bound: the band may pass the entries row by one point at most, unless the
        // design height of 254 is already lower down. Without it, a band filling the whole header
        // would pass.
        EXPECT_LE(band().maxY(), std::max(254.0, entries + 1));
        EXPECT_LE(band().maxY(), height) << "inside the header";
    }
}

TEST_F(HomeHeader, TheTypeAndTheFollowStateDecideTheButtons)
{
    head->setType(1);
    // A mutual follow on the own page, chosen because it is the state that shows the most buttons
    // on another user's page. The follow button must stay hidden all the same.
    head->setModel(profileWith({ { "con", 3 } }));
    head->layoutIfNeeded();
    EXPECT_TRUE(part("concernView").isHidden());
    EXPECT_TRUE(button("addFriendsButton").isHidden());
    EXPECT_FALSE(button("myFriendsButton").isHidden());
    EXPECT_EQ(head->testView().myFriendButtonRightMargin, 22);
    // The right edge is at 375 - 22 = 353, which agrees with the margin the header reports.
    EXPECT_NEAR(button("myFriendsButton").frame().maxX(), 375 - 22, 1e-9);

    head->setType(2);
    // 2 is followed, 3 is mutual, and 0 and 1 both read as not followed. Of the four, only the
    // mutual state shows the friends button.
    struct Case {
        int con;
        const char* title;
        bool friends;
        ui::Color titleColour;
    } cases[] = { { 2, "已关注", false, colorWithHexString("#676769") }, { 3, "互相关注", true, baseColor() },
        { 0, "关注", false, ui::Color::whiteColor() }, { 1, "关注", false, ui::Color::whiteColor() } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.con);
        head->setModel(profileWith({ { "con", c.con } }));
        // Needed before reading the frame below, since the friends button moves with the state.
        head->layoutIfNeeded();
        EXPECT_FALSE(part("concernView").isHidden());
        EXPECT_FALSE(button("addFriendsButton").isHidden());
        EXPECT_EQ(button("addFriendsButton").currentTitle(), c.title);
        EXPECT_EQ(button("addFriendsButton").currentTitleColor(), c.titleColour);
        EXPECT_EQ(button("addFriendsButton").layer().cornerRadius, 13);
        EXPECT_EQ(button("addFriendsButton").layer().borderWidth, 1);
        EXPECT_EQ(!button("myFriendsButton").isHidden(), c.friends);
        if (c.friends) {
            // The friends button makes room for the follow button beside it: its margin grows from
            // 22 to 106, so its right edge moves from 353 to 269.
            EXPECT_NEAR(button("myFriendsButton").frame().maxX(), 375 - 106, 1e-9);
        }
    }
}

TEST_F(HomeHeader, MedalsLineUpInTheStrip)
{
    head->setType(2);
    // Taken before any medals, so an empty list can be shown to leave the strip as it was.
    const ui::Size before = part<ui::ScrollView>("medalStrip").contentSize();
    head->setMedalLists({});
    EXPECT_EQ(part<ui::ScrollView>("medalStrip").contentSize(), before);
    head->setMedalLists({ "https://img.example.test/m1.png", "https://img.example.test/m2.png", "https://img.example.test/m3.png" });
    std::vector<ui::Rect> frames;
    // The strip may have other subviews, so the medals are picked by name, in the order they were
    // added.
    for (auto& v : part<ui::ScrollView>("medalStrip").subviews())
        if (v->identifier() == "medal")
            frames.push_back(v->frame());
    ASSERT_EQ(frames.size(), 3u);
    // Medals are 46 wide and 61 apart, so they start at 18.5, 79.5 and 140.5 with a gap of 15
    // between them.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(frames[i], ui::Rect(18.5 + 61.0 * static_cast<double>(i), 12.5, 46, 46));
    // The width is 61 per medal plus 83, here 183 + 83 = 266, and the height is the strip's own
    // 71.
    EXPECT_EQ(part<ui::ScrollView>("medalStrip").contentSize(), (ui::Size { 61 * 3 + 83, 71 }));
}

TEST_F(HomeHeader, EachActionByPageType)
{
    // The counters run on over both page types and are not reset, so a later check also covers
    // what the earlier pass did.
    int follows = 0, friends = 0, follow = 0, write = 0;
    head->guanzhuButtonClick = [&] { ++follows; };
    head->myFriendsButtonClickEvent = [&] { ++friends; };
    head->followButtonClickEvent = [&] { ++follow; };
    head->mySixinButtonClickEvent = [&] { ++write; };
    // Null when nothing lies above the root, which is how the steps below show that a tap opened
    // no screen.
    auto pushed = [&]() -> ui::ViewController* {
        app.settle();
        auto* screen = navigation->viewControllers().size() > 1 ? top() : nullptr;
        return screen;
    };
    // Returns to the root between steps, so a screen left over from one tap cannot pass for the
    // result of the next. Waiting for replies also lets the closed screen's requests finish.
    auto back = [&] {
        navigation->popToRootViewController(false);
        app.settle();
        waitForReplies();
    };

    for (int64_t type : { 1, 2 }) {
        SCOPED_TRACE(type);
        head->setType(type);
        // The own page has no id; another user's page passes its id on to the screens it opens.
        head->setUserUid(type == 2 ? "10003" : "");
        head->setModel(profileWith({ { "name", "" }, { "con", 3 } }));
        // An empty name in the profile can be filled from the held user, so the label is emptied
        // outright. The screens opened below then have to cope with no name.
        label("userName").setText("");

        // The first two counts are plain numbers; a tap on them must open nothing on either page
        // type.
        ASSERT_TRUE(driver.raw().tapView(label("NumberdaysCount")).ok);
        ASSERT_TRUE(driver.raw().tapView(label("givelikeCount")).ok);
        EXPECT_FALSE(pushed());

        ASSERT_TRUE(driver.raw().tapView(label("followCount")).ok);
        // On the own page the tap goes to the callback, which the home page uses for its sheet. On
        // another user's page the header pushes the list itself.
        if (type == 1) {
            EXPECT_EQ(follows, 1);
            EXPECT_FALSE(pushed());
        } else {
            auto* list = dynamic_cast<FNFanFollowListVC*>(pushed());
            ASSERT_TRUE(list);
            EXPECT_EQ(list->type, 2);
            EXPECT_EQ(list->name, "") << "another user's follows keep the empty name";
            EXPECT_EQ(list->userUid, "10003");
            back();
        }
        ASSERT_TRUE(driver.raw().tapView(label("fansCount")).ok);
        auto* fans = dynamic_cast<FNFanFollowListVC*>(pushed());
        ASSERT_TRUE(fans);
        EXPECT_EQ(fans->type, 1);
        // The fans list replaces the empty name with "APP用户", while the follows list above passes
        // it on as it is.
        EXPECT_EQ(fans->name, "APP用户");
        EXPECT_EQ(fans->userUid, type == 2 ? "10003" : "");
        back();

        press(*head, "snowResortBtn");
        auto* lit = dynamic_cast<FNPunchSnowVC*>(pushed());
        ASSERT_TRUE(lit);
        // The resort screen gets the same replacement name and the same id as the fans list.
        EXPECT_EQ(lit->testView().name, "APP用户");
        EXPECT_EQ(lit->testView().userUid, type == 2 ? "10003" : "");
        back();

        press(*head, "userIcon");
        EXPECT_TRUE(dynamic_cast<FNPersonalDataVC*>(pushed()));
        back();

        press(*head, "myFriendsButton");
        press(*head, "addFriendsButton");
        // The action is sent on both passes, and the profile is mutual in both, so an unchanged
        // count of 1 on the second shows that the type decides.
        EXPECT_EQ(friends, 1) << "the own page's friends only";
        // On the own page the follow button is hidden but still pressed here, and its callback
        // must not run.
        EXPECT_EQ(follow, type == 2 ? 1 : 0);

        press(*head, "sixinButton");
        if (type == 1) {
            EXPECT_TRUE(dynamic_cast<FNMyPrivateMsgVC*>(pushed()));
            back();
        } else {
            // Another user's page leaves writing to the callback and pushes nothing, whereas the
            // own page opens the list of private messages.
            EXPECT_EQ(write, 1);
            EXPECT_FALSE(pushed());
        }
    }
}

}
