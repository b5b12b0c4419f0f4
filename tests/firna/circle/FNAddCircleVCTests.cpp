// The post composer and its co-creator picker: the checks before sending, the picture and video
// roads to "circle/insert", co-creators, the cover, and the picker's pages and selection.

#include "../../render/PictureProbes.h"
#include "ListsFixture.h"
#include "Noise.h"
#include "TestMovies.h"

#include "firna/circle/FNAddCircleVC.h"
#include "firna/circle/FNSelectFriendView.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetPager.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScreenViews.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

using core::Json;

// The shade sets only the red channel, so photo(10) and photo(20) are different pictures. The
// preview is assigned from the thumbnail.
photopicker::PhotoModel photo(uint8_t shade)
{
    photopicker::PhotoModel item;
    item.type = photopicker::PhotoModel::Type::Photo;
    item.thumbPhoto = ui::Image::withColor(ui::Color(shade / 255.0, 0.5, 0.5, 1), { 4, 4 });
    item.previewPhoto = item.thumbPhoto;
    return item;
}

// The path is stored without being looked at, and the duration of 8 and the grey thumbnail are
// fixed, so a test can choose a movie that is broken, missing or has no path at all. Whether the
// file can be read only comes into play when the post is sent.
photopicker::PhotoModel video(const std::string& file)
{
    photopicker::PhotoModel item;
    item.type = photopicker::PhotoModel::Type::Video;
    item.videoFile = file;
    item.videoDuration = 8;
    item.thumbPhoto = ui::Image::withColor(ui::Color(0.2, 0.2, 0.2, 1), { 4, 4 });
    item.previewPhoto = item.thumbPhoto;
    return item;
}

// A uid is the text "1000" with the number put behind it, not a sum: friend 7 is "10007" and
// friend 25 is "100025". The page runs from `first` to first + count - 1, so friendsPage(21, 5)
// holds friends 21 to 25.
Json friendsPage(int first, int count)
{
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({ { "id", i }, { "friendUid", "1000" + std::to_string(i) }, { "friendName", "雪友" + std::to_string(i) }, { "friendAvatar", "" } });
    return rows;
}

// The uid and name are built just as in friendsPage, so that a friend made here can be recognised
// among the rows the server brings. Change both together.
FNFriendInfoModel friendNamed(int n)
{
    FNFriendInfoModel f;
    f.friendUid = "1000" + std::to_string(n);
    f.friendName = "雪友" + std::to_string(n);
    return f;
}

const char* const kTitle = "今天在万龙滑雪场的第一趟粉雪道真是太棒了呀"; // 21 units

class Composer : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        // "1" stands for signed in. The test of the checks sets "0" to get the login prompt.
        LPUserDefaults::saveValue("1", "LoginStatus");
        // This is the standing answer. A test that queues a replyOnce for the same path gets that
        // one first, and the next post falls back to this 200.
        server.reply("POST", "/app/circle/insert", statusReply(200, "发布成功"));
        m_newPosts = core::NotificationCenter::defaultCenter().addObserver("haveNewCircleData", [this](const core::Notification&) { ++announced; });
    }
    // The composer pushed over a root screen, with `items` chosen.
    FNAddCircleVC& openComposer(const std::vector<photopicker::PhotoModel>& items)
    {
        // Each call starts with a new manager, so a test that opens the composer in a loop has
        // only that round's items chosen.
        manager = photopicker::PhotoManager::circlePreset();
        for (const auto& item : items)
            manager->addSelected(item);
        root = open<ui::ViewController>();
        composer = std::make_shared<FNAddCircleVC>();
        // The manager is handed over before the push, so the chosen items are already there when
        // the composer's view comes up.
        composer->setManager(manager);
        navigation->pushViewController(composer, false);
        app.settle();
        return *composer;
    }
    void fill(const std::string& title, const std::string& body)
    {
        viewNamed<ui::TextField>(driver, "titleField").setText(title);
        viewNamed<ui::TextView>(driver, "bodyText").setText(body);
    }
    photopicker::PhotoView& photos() { return viewNamed<photopicker::PhotoView>(driver, "composerPhotos"); }
    ui::View& coverButton() { return viewNamed(driver, "coverButton"); }
    // The co-creators chosen in the picker: its first page brings friends 1 to `count`, each is
    // ticked, then "确定".
    void chooseFriends(int count)
    {
        // The reply must be queued before the tap, because opening the picker is what asks for the
        // first page. A failed ASSERT in this helper leaves only the helper, and the calling test
        // runs on.
        server.replyOnce("POST", "/app/userFriend/find", devserver::Reply::json(pageReply(friendsPage(1, count))));
        ASSERT_TRUE(driver.tap("#selectFriendButton"));
        app.settle();
        waitForReplies();
        app.advance(0.5);
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(driver.tap("#selectFriend1000" + std::to_string(i)));
        ASSERT_TRUE(driver.tap("#selectFriendConfirm"));
        app.advance(0.5);
        app.settle();
    }
    void send()
    {
        app.advance(1.5); // an earlier toast goes
        ASSERT_TRUE(driver.tap("#senderButton"));
        // The order of the two waits matters: while the background work is running there may be no
        // request yet, and waiting for replies first could find nothing to wait for.
        core::BackgroundExecutor::shared().waitIdle(); // the movie read before it is sent
        waitForReplies();
    }
    // Counts the PUT requests in the server's whole log, whatever their path. The log isn't
    // cleared here, so in a loop the number covers the earlier rounds as well.
    size_t uploads() const
    {
        size_t puts = 0;
        for (const auto& request : server.requests())
            puts += request.method == "PUT";
        return puts;
    }

    // The test and the composer share this manager, so a test can see in it what the composer did
    // with the choice, such as clearing it on leaving.
    std::shared_ptr<photopicker::PhotoManager> manager;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<FNAddCircleVC> composer;
    int announced = 0;
    core::ObserverToken m_newPosts;
};

TEST_F(Composer, TheChecksRunInOrderEachWithItsToast)
{
    openComposer({});
    // Later rows pass the checks that earlier rows failed. The title needs 20 UTF-16 units and an
    // emoji counts as two: 17 characters and an emoji make 19 and are refused, while 18 and an
    // emoji make 20 and get as far as the empty body. Two neighbouring rows expect the same toast,
    // so the pause in send() is needed, or the second could pass on the first one's toast.
    struct Case {
        std::string title, body;
        const char* toast;
    } cases[] = {
        { "", "", "请输入标题" },
        { "一二三四五六七八九十一二三四五六七八九", "正文", "标题长度应不少于20个字符" }, // 19
        { "一二三四五六七八九十一二三四五六七😀", "正文", "标题长度应不少于20个字符" }, // 17 + 2 for the emoji
        { "一二三四五六七八九十一二三四五六七八😀", "", "请输入内容" }, // 20
        { kTitle, "正文", "请选择视频或者图片" },
    };
    for (const auto& c : cases) {
        fill(c.title, c.body);
        send();
        EXPECT_TRUE(driver.showsToast(c.toast)) << c.title;
    }
    EXPECT_TRUE(server.requests("/app/circle/insert").empty());
    // The form still holds the last row's valid title and text, and still no picture. That the
    // login prompt appears now shows that the sign-in check comes before the picture check, which
    // would otherwise have answered with its own toast.
    LPUserDefaults::saveValue("0", "LoginStatus");
    send();
    EXPECT_TRUE(driver.exists("去登录"));
}

TEST_F(Composer, PicturesAreUploadedInOrderAndThePostCreatedOnce)
{
    openComposer({ photo(10), photo(20) });
    EXPECT_TRUE(coverButton().isHidden()) << "pictures have no cover to choose";
    EXPECT_EQ(photos().lineCount, 4);
    EXPECT_EQ(photos().tiles().front()->layer().cornerRadius, 8);
    EXPECT_EQ(photos().tiles().front()->subviews().front()->tag(), 1000) << "the cover view lies on the first tile";
    fill(kTitle, "粉雪");
    send();
    auto inserts = bodies("/app/circle/insert");
    // A fatal check, because inserts[0] is read right below and must exist. It also catches a post
    // that was created twice.
    ASSERT_EQ(inserts.size(), 1u);
    const Json& body = inserts[0];
    EXPECT_EQ(body["type"], 2);
    EXPECT_EQ(body["title"], kTitle);
    EXPECT_EQ(body["text"], "粉雪");
    EXPECT_EQ(body["creation"], 1);
    EXPECT_EQ(body["ids"], Json::array());
    // The content is the picture addresses joined by commas, so for "a,b" the cover must be "a".
    // The comma is asserted first: without one, substr would take the whole string and the cover
    // check would lose its meaning.
    const std::string content = body["content"];
    ASSERT_NE(content.find(','), std::string::npos) << content;
    EXPECT_EQ(body["cover"], content.substr(0, content.find(','))) << "the cover is the first picture";
    size_t puts = 0;
    for (const auto& request : server.requests())
        puts += request.method == "PUT";
    EXPECT_EQ(puts, 2u) << "one object a picture";
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(top(), root.get()) << "a 200 closes the composer";
    EXPECT_TRUE(manager->afterSelectedArray().empty()) << "leaving clears the picker's choice";
}

TEST_F(Composer, ARefusedPostKeepsEverythingAndAnnouncesNothing)
{
    // Only the first post is refused. The second send() in this test gets the fixture's standing
    // 200.
    server.replyOnce("POST", "/app/circle/insert", devserver::Reply::json(statusReply(500, "含有敏感词")));
    openComposer({ photo(10) });
    fill(kTitle, "粉雪");
    send();
    EXPECT_TRUE(driver.showsToast("含有敏感词"));
    EXPECT_EQ(top(), composer.get());
    EXPECT_EQ(viewNamed<ui::TextField>(driver, "titleField").text(), kTitle);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(manager->afterSelectedArray().size(), 1u);
    // A single photo: a picture post whose content and cover are the same address.
    send();
    // The form isn't filled again: the second post can only go out because the refusal left title,
    // text and photo in place. back() picks that second request, and a single address has no
    // comma, so content and cover are equal.
    auto body = bodies("/app/circle/insert").back();
    EXPECT_EQ(body["type"], 2);
    EXPECT_EQ(body["content"], body["cover"]);
}

TEST_F(Composer, ACameraMp4GoesUnconvertedThenItsCoverThenThePost)
{
    // The extension is in capitals on purpose of the check: the movie must still count as an MP4
    // and keep its name, which is looked for in the content below.
    const std::string file = testing_support::ownTempFile("clip.MP4");
    // A real, playable movie is needed here, since a file that can't be read is refused before
    // anything is uploaded.
    ASSERT_TRUE(testing_support::KnownClip::write(file, 1.0));
    openComposer({ video(file) });
    EXPECT_FALSE(coverButton().isHidden());
    auto* coverImage = findViewNamed<ui::ImageView>(*composer->view(), "coverImage");
    ASSERT_TRUE(coverImage && coverImage->image());
    fill(kTitle, "视频");
    send();
    auto inserts = bodies("/app/circle/insert");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0]["type"], 1);
    const std::string content = inserts[0]["content"];
    EXPECT_NE(content.find("clip"), std::string::npos) << "the recording itself, not a conversion: " << content;
    EXPECT_NE(inserts[0]["cover"], "");
    EXPECT_NE(inserts[0]["cover"], content);
    std::remove(file.c_str());
}

TEST_F(Composer, AMovieThatCannotBePlayedIsRefusedBeforeAnythingIsSent)
{
    // The length is given because the text begins with a zero byte and would otherwise end up
    // empty: 4 + 8 + 4 + 8 = 24 bytes, which is also the box size 0x18 in the header. The literal
    // is split after \x18 because the following "f" is a hex digit and would be read as part of
    // the escape.
    std::string noise = std::string("\0\0\0\x18"
                                    "ftypmp42\0\0\0\0mp42isom",
        24);
    for (uint8_t byte : testing_support::noiseBytes(64 * 1024, 7))
        noise += static_cast<char>(byte);
    struct Case {
        const char* name;
        std::string file;
        std::string bytes; // written unless the file is to be missing
    } cases[] = {
        { "random bytes behind an MP4 header", testing_support::ownTempFile("noise.mp4"), noise },
        { "an empty file", testing_support::ownTempFile("empty.mp4"), "" },
        { "a text", testing_support::ownTempFile("text.mp4"), "not really a movie, but bytes to store" },
        { "a missing file", "/nonexistent/clip.mp4", "" },
        { "a picture named .mp4", testing_support::ownTempFile("picture.mp4"), [] {
             std::vector<uint8_t> rgba(64 * 48 * 4, 0x80);
             return ui::encodePng(64, 48, rgba.data());
         }() },
    };
    // The server's log isn't cleared between the rounds, so the zero uploads and zero posts
    // checked in each one hold for all the rounds so far. The same toast is expected every time,
    // and send() first lets the previous one go.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // rfind with position 0 looks only at the start of the path, so this means "does not begin
        // with /nonexistent". The stream is a temporary that closes at the end of its statement,
        // so the bytes are on disk before the composer opens the file.
        if (c.file.rfind("/nonexistent", 0) != 0)
            std::ofstream(c.file, std::ios::binary) << c.bytes;
        openComposer({ video(c.file) });
        fill(kTitle, "视频");
        // Created after the composer is opened, so the message found in it comes from this round's
        // sending.
        core::LogCapture log;
        send();
        EXPECT_TRUE(driver.showsToast("无法读取该视频，请重新选择"));
        EXPECT_TRUE(log.contains("is not sent")) << log.text();
        EXPECT_EQ(uploads(), 0u) << "nothing was uploaded";
        EXPECT_TRUE(server.requests("/app/circle/insert").empty());
        EXPECT_EQ(top(), composer.get());
        std::remove(c.file.c_str());
    }
}

TEST_F(Composer, ALibraryMovieThatCannotBeConvertedSendsNothing)
{
    const std::string file = testing_support::ownTempFile("IMG_0007.MOV");
    std::ofstream(file) << "not a movie";
    // The item has no file path of its own, only a library asset whose resource points to the
    // file, so the movie has to go through the conversion first.
    photopicker::PhotoModel item = video("");
    picker::LibraryItem asset;
    asset.mediaType = "movie";
    asset.resources.push_back({ "IMG_0007.MOV", file });
    item.asset = asset;
    openComposer({ item });
    fill(kTitle, "视频");
    // These are the steps of send() written out, because the answer of the conversion arrives
    // through the main run loop. It is pumped until the toast shows, with 20 as the limit of the
    // wait.
    app.advance(1.5);
    ASSERT_TRUE(driver.tap("#senderButton"));
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return driver.showsToast("无法读取该视频，请重新选择"); }, 20))
        << "the conversion answered \"\": nothing was sent, so no upload failed";
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/circle/insert").empty());
    EXPECT_EQ(uploads(), 0u) << "nothing was uploaded";
    std::remove(file.c_str());
}

TEST_F(Composer, CoCreatorsGoOnlyWhileTheSwitchIsOnAndTheAreaStaysFiveRowsHigh)
{
    openComposer({ photo(10) });
    EXPECT_TRUE(viewNamed(driver, "selectFriendButton").isHidden());
    ASSERT_TRUE(driver.tap("#creationSwitch"));
    EXPECT_FALSE(viewNamed(driver, "selectFriendButton").isHidden());
    chooseFriends(7);
    auto& friendArea = viewNamed(driver, "friendArea");
    EXPECT_EQ(friendArea.subviews().size(), 7u);
    // The row height is 65 on a screen 375 wide, scaled to the real width and rounded up. On a
    // width of 414 that is 71.76, so 72, and the area is 5 * 72 = 360 high although it holds seven
    // rows.
    const double row = std::ceil(65 * FNScreenWidth() / 375);
    EXPECT_EQ(friendArea.frame().height(), 5 * row);
    fill(kTitle, "一起");
    send();
    auto body = bodies("/app/circle/insert").back();
    // 2 says the post has co-creators and 1 that it has none. The ids are sent as strings in the
    // order ticked, so index 6 is the seventh friend.
    EXPECT_EQ(body["creation"], 2);
    ASSERT_EQ(body["ids"].size(), 7u);
    EXPECT_EQ(body["ids"][6], "10007");
}

TEST_F(Composer, OffTheChosenFriendsStayButAreNotSent)
{
    // The refusal keeps the composer open, so the chosen friends can be looked at after the post.
    server.replyOnce("POST", "/app/circle/insert", devserver::Reply::json(statusReply(500, "稍后再试")));
    openComposer({ photo(10) });
    ASSERT_TRUE(driver.tap("#creationSwitch"));
    chooseFriends(1);
    // The second tap turns the switch off again. The ids must then be an empty array, not a
    // missing key, while the composer keeps its one friend.
    ASSERT_TRUE(driver.tap("#creationSwitch"));
    EXPECT_TRUE(viewNamed(driver, "friendArea").isHidden());
    fill(kTitle, "一起");
    send();
    auto body = bodies("/app/circle/insert").back();
    EXPECT_EQ(body["creation"], 1);
    EXPECT_EQ(body["ids"], Json::array());
    EXPECT_EQ(composer->testView().friendsArray.size(), 1u);
}

TEST_F(Composer, RemovingTheVideoHidesTheCoverButtonAndForgetsTheCover)
{
    openComposer({ video("/tmp/clip.mov") });
    // A cover is put straight into the cover manager, without its picker. Otherwise the check that
    // it's empty at the end would hold even if nothing had been cleared.
    composer->coverManager()->addSelected(photo(90));
    // The video is removed through the tile view, not through the manager, so the test covers the
    // way the change takes from there to the composer.
    photos().deleteModelAt(0);
    app.settle();
    EXPECT_TRUE(coverButton().isHidden());
    EXPECT_TRUE(composer->coverManager()->afterSelectedArray().empty());
    EXPECT_TRUE(composer->testView().PhotoModelList.empty());
}

// --- The picker

class CoCreatorPicker : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        open<ui::ViewController>();
    }
    // Showing the sheet asks for page 1, so the caller queues the reply before calling this. The
    // preselection is set before show(), and the answer arrives in `handed` and `answers`.
    std::shared_ptr<FNSelectFriendView> openPicker(const std::vector<FNFriendInfoModel>& before = {})
    {
        auto sheet = FNSelectFriendView::initTitle("", [this](const std::vector<FNFriendInfoModel>& friends) {
            handed = friends;
            ++answers;
        });
        sheet->setSelectDataArray(before);
        sheet->show();
        app.settle();
        waitForReplies();
        return sheet;
    }
    std::vector<FNFriendInfoModel> handed;
    // Counts the calls of the handler. An empty `handed` alone couldn't tell a cancelled sheet
    // from one confirmed with nobody chosen.
    int answers = 0;
};

TEST_F(CoCreatorPicker, APreselectionShowsOnceAndChoicesSurviveLaterPages)
{
    server.replyOnce("POST", "/app/userFriend/find", devserver::Reply::json(pageReply(friendsPage(1, 20))));
    auto sheet = openPicker({ friendNamed(3), friendNamed(25) });
    EXPECT_EQ(bodies("/app/userFriend/find").front(), (Json { { "page", 1 }, { "size", 20 }, { "data", Json::object() } }));
    // The label counts the selection, not the ticked rows: friend 25 is included although page 1
    // ends at friend 20.
    EXPECT_EQ(viewNamed<ui::Label>(driver, "selectFriendCount").text(), "已选择2");
    // A reference to the sheet's own list, so the checks after the second page read the grown list
    // through it. Index n holds friend n + 1.
    const auto& dataArray = sheet->testView().dataArray;
    EXPECT_EQ(dataArray[2].select, 1);
    EXPECT_EQ(dataArray[0].select, 0);

    // Friend 3 off, friend 1 on, then the second page brings friend 25 (pre-selected).
    ASSERT_TRUE(driver.tap("#selectFriend10003"));
    ASSERT_TRUE(driver.tap("#selectFriend10001"));
    app.settle();
    EXPECT_EQ(viewNamed<ui::Label>(driver, "selectFriendCount").text(), "已选择2");
    // Five rows are fewer than the 20 asked for, which is what brings the footer to its end state.
    server.replyOnce("POST", "/app/userFriend/find", devserver::Reply::json(pageReply(friendsPage(21, 5))));
    ASSERT_TRUE(driver.scrollToBottom("#selectFriendTable"));
    waitForReplies();
    ASSERT_EQ(dataArray.size(), 25u);
    EXPECT_EQ(dataArray[24].select, 1) << "still chosen";
    EXPECT_EQ(dataArray[2].select, 0) << "the choice made in the sheet is kept";
    EXPECT_EQ(dataArray[0].select, 1);
    EXPECT_EQ(sheet->testView().footerState, NetPagerFooterState::NoMoreData);

    ASSERT_TRUE(driver.tap("#selectFriendConfirm"));
    app.advance(0.5);
    ASSERT_EQ(answers, 1);
    ASSERT_EQ(handed.size(), 2u);
    // The selection starts as 3, 25. Taking 3 off leaves 25, and ticking 1 adds it behind, so 25
    // comes first although its row was loaded last.
    EXPECT_EQ(handed[0].friendUid, "100025");
    EXPECT_EQ(handed[1].friendUid, "10001") << "in the order chosen";
}

TEST_F(CoCreatorPicker, OnlyAChosenFriendsToggleLooksTicked)
{
    server.replyOnce("POST", "/app/userFriend/find", devserver::Reply::json(pageReply(friendsPage(1, 3))));
    auto sheet = openPicker({ friendNamed(3) });
    app.advance(0.5);
    render::Picture picture = render::draw(app.window(), 1);
    // Inside the toggle's ring: white when not chosen, the accent when chosen.
    auto inside = [&](const std::string& uid) {
        auto* toggle = driver.findVisible("#selectFriend" + uid);
        EXPECT_TRUE(toggle) << uid;
        if (!toggle)
            return ui::Color::clear();
        // Converting to no view gives window coordinates, the ones the drawn picture uses.
        const ui::Rect area = toggle->convertRectTo(toggle->bounds(), nullptr);
        return picture.colorAt(ui::Point(area.minX() + 4, area.midY()));
    };
    // The two limits lie far apart, over 100 against under 12, so small differences from drawing
    // can't turn one state into the other.
    EXPECT_GT(render_test::distance(inside("10001"), baseColor()), 100) << inside("10001").hexText();
    EXPECT_LT(render_test::distance(inside("10003"), baseColor()), 12) << inside("10003").hexText();
}

TEST_F(CoCreatorPicker, NoFriendsAndClosingWithoutAnAnswer)
{
    // A standing reply, because the picker is opened twice in this test and asks for its page each
    // time.
    server.reply("POST", "/app/userFriend/find", pageReply(Json::array()));
    auto sheet = openPicker();
    EXPECT_EQ(viewNamed<ui::Label>(driver, "selectFriendCount").text(), "已选择0");
    EXPECT_TRUE(driver.exists("#selectFriendConfirm"));
    ASSERT_TRUE(driver.tap("#selectFriendCancel"));
    app.advance(0.5);
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(sheet->superview()) << "closed";

    // The returned sheet isn't kept, and the one on screen still answers the tap. The count going
    // from 0 to 1 shows that confirming nobody is an answer, while cancelling is none.
    openPicker();
    ASSERT_TRUE(driver.tap("#selectFriendConfirm"));
    app.advance(0.5);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(handed.empty());
}

}
