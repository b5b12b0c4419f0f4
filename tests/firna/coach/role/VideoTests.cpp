// Display videos: the picker's video rules, the browser, the list and the form with its file
// branches, against a loopback app server with an object store.
#include "../CoachViews.h"
#include "ListsFixture.h"
#include "firna/app/MovieFixture.h"
#include "firna/coach/role/FNDisplayVideoCell.h"
#include "firna/coach/role/FNUploadVideoVC.h"
#include "firna/coach/role/FNVideoModels.h"

#include "firna/coach/role/FNDisplayVideoVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/browser/PhotoBrowser.h"
#include "platform/sdk/media/Asset.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/ImagePickerController.h"
#include "platform/sdk/player/MovieView.h"
#include "platform/sdk/player/Player.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/VisibleViewController.h"

#include "Replies.h"
#include <filesystem>
#include <fstream>
#include <thread>

using testing_support::jsonReply;

namespace {

using core::Json;

// The stream is a temporary, so the file is flushed and closed at the end of that statement and is
// complete on disk before its path is returned. Binary mode keeps movie bytes from being altered
// on platforms that translate line ends. Writing a name twice replaces the earlier contents, so
// use distinct names where two files must exist together.
std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = storage::AppFolders::dataDirectory() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The length comes from the caller and is not read from the file. Length rules can therefore be
// tried on a path that need not exist, such as "/tmp/x.mov", and a file that is no movie at all
// can still claim 8 seconds.
photopicker::PhotoModel recording(const std::string& path, double seconds)
{
    photopicker::PhotoModel model;
    model.type = photopicker::PhotoModel::Type::Video;
    model.videoFile = path;
    model.videoDuration = seconds;
    return model;
}

TEST(VideoStandIns, MoviesTellTheirLengthAndTheLibraryAnswersOffTheMainThread)
{
    storage::ScopedDataDirectory data;
    const auto path = writeFile("clip.mov", movie_fixture::quickTimeMovie(0, 4, 2, 12.5));
    EXPECT_DOUBLE_EQ(media::Asset::assetWithURL(path)->duration(), 12.5);
    // Built without a length argument, the movie reports 0 rather than failing.
    EXPECT_EQ(media::Asset::assetWithURL(writeFile("short.mov", movie_fixture::quickTimeMovie(0, 4, 2)))->duration(), 0);

    auto item = picker::PhotoLibrary::videoItem(path, "IMG_0001.MOV");
    ASSERT_EQ(item.resources.size(), 1u);
    EXPECT_EQ(item.resources[0].originalFilename, "IMG_0001.MOV");
    EXPECT_EQ(item.resources[0].privateFileURL, path);
    EXPECT_DOUBLE_EQ(item.duration, 12.5);
    ASSERT_TRUE(item.image);

    const auto mainThread = std::this_thread::get_id();
    std::string delivered;
    bool offMain = false;
    // The callback writes two locals by reference from another thread, so waitIdle must return
    // before either is read or goes out of scope.
    picker::PhotoLibrary::requestVideo(item, [&](const std::string& file) {
        delivered = file;
        offMain = std::this_thread::get_id() != mainThread;
    });
    core::BackgroundExecutor::shared().waitIdle();
    EXPECT_EQ(delivered, path);
    EXPECT_TRUE(offMain);
    // The item only refers to the file by its path. Since delivered still holds that path from the
    // first request, finding it empty afterwards proves that the second callback ran and reported
    // the loss.
    std::filesystem::remove(path);
    picker::PhotoLibrary::requestVideo(item, [&](const std::string& file) { delivered = file; });
    core::BackgroundExecutor::shared().waitIdle();
    EXPECT_EQ(delivered, "") << "a movie the library no longer has";

    // The camera's recording keeps its file kind.
    auto& camera = picker::CaptureDevice::shared();
    // With no next movie set, recording gives an empty path.
    EXPECT_EQ(camera.recordMovie(), "");
    camera.setNextMovie(writeFile("take.MOV", movie_fixture::quickTimeMovie(0, 4, 2, 5)));
    const auto recorded = camera.recordMovie();
    // The comparison is case-sensitive, so the upper-case extension of take.MOV has to survive the
    // recording.
    EXPECT_TRUE(recorded.ends_with(".MOV")) << recorded;
    EXPECT_TRUE(std::filesystem::exists(recorded));
    // The camera is shared by the whole process, so the movie is cleared again to keep it from
    // reaching later tests.
    camera.setNextMovie("");
}

// Exercises the rules on the manager alone, with no view. The selection is emptied between steps
// so that a refusal can be put down to one rule at a time.
TEST(VideoStandIns, ThePickerTakesPhotosOrOneVideoWithinItsLengths)
{
    photopicker::PhotoManager manager(photopicker::SelectType::PhotoAndVideo);
    photopicker::PhotoModel photo;
    photo.thumbPhoto = ui::Image::withColor(ui::Color::black(), { 4, 4 });
    photopicker::PhotoModel album;
    album.type = photopicker::PhotoModel::Type::Video;
    // 180 is the longest album video accepted; 181 below is the first whole second refused.
    album.videoDuration = 180;
    EXPECT_TRUE(manager.addSelected(photo));
    EXPECT_FALSE(manager.canAdd(album)) << "not photos and a video together";
    manager.clearSelected();
    EXPECT_TRUE(manager.addSelected(album));
    EXPECT_FALSE(manager.canAdd(photo));
    EXPECT_FALSE(manager.canAdd(album)) << "one video";
    manager.clearSelected();
    album.videoDuration = 181;
    EXPECT_FALSE(manager.canAdd(album)) << "album videos last at most 180 s";
    // Both ends count as allowed: 3 and 60 pass, 2.9 and 60.5 do not. These models carry a
    // videoFile and the album model above does not, which is why 60.5 is refused here although 180
    // was accepted there.
    const std::pair<double, bool> camera[] = { { 2.9, false }, { 3, true }, { 60, true }, { 60.5, false } };
    for (const auto& [seconds, allowed] : camera)
        EXPECT_EQ(manager.canAdd(recording("/tmp/x.mov", seconds)), allowed) << seconds;
    // Ten seconds lies within the camera's lengths, so the refusal can only come from the
    // photo-only selection type.
    photopicker::PhotoManager photosOnly(photopicker::SelectType::Photo);
    EXPECT_FALSE(photosOnly.canAdd(recording("/tmp/x.mov", 10)));
}

TEST(VideoStandIns, TheBrowserPlaysInAViewOrOverTheWindow)
{
    testing_support::AppHarness app;
    app.window();
    // The record of played addresses is kept for all browsers together, so it is emptied before
    // anything is counted.
    browser::PhotoBrowser::clearPlayed();
    auto host = ui::View::create({ 0, 0, 200, 100 });
    auto quiet = browser::PhotoBrowser::create({ { "https://v.example.test/a.mp4", "" } });
    quiet->showInView(*host);
    EXPECT_EQ(quiet->playingUrl(), "") << "no autoplay asked";
    quiet->layoutIfNeeded();
    auto* address = quiet->viewWithIdentifier("browserItem");
    ASSERT_TRUE(address);
    EXPECT_FALSE(address->isHidden()) << "with nothing playing the address stands for the movie";
    quiet->dismiss();
    auto inView = browser::PhotoBrowser::create({ { "https://v.example.test/a.mp4", "" } });
    // Has to be set before the browser is shown, since showing it is what starts playback. The
    // first browser left it alone and played nothing.
    inView->autoPlayCount = 1;
    inView->showInView(*host);
    EXPECT_EQ(inView->frame(), host->bounds());
    EXPECT_EQ(inView->playingUrl(), "https://v.example.test/a.mp4");
    // The video's moving picture fills the browser.
    ASSERT_TRUE(inView->engine());
    // The first picture arrives through the run loop, not from showInView itself. The expectation
    // after the wait fails the test if pumping ended without a picture.
    core::RunLoop::main().pumpUntil([&] { return inView->engine()->movieView().movieFrame() != nullptr; });
    EXPECT_TRUE(inView->engine()->movieView().movieFrame());
    inView->layoutIfNeeded();
    EXPECT_EQ(inView->engine()->view()->frame(), inView->bounds());
    ASSERT_TRUE(inView->viewWithIdentifier("browserItem"));
    EXPECT_TRUE(inView->viewWithIdentifier("browserItem")->isHidden()) << "nothing is drawn over the frames";
    auto overWindow = browser::PhotoBrowser::create({ { "https://v.example.test/b.mp4", "" } });
    overWindow->autoPlayCount = 1;
    overWindow->showInWindow();
    EXPECT_TRUE(overWindow->superview());
    // Two entries, not three: the quiet browser showed a.mp4 as well but never played it, so it
    // left no record.
    EXPECT_EQ(browser::PhotoBrowser::playedUrls(), (std::vector<std::string> { "https://v.example.test/a.mp4", "https://v.example.test/b.mp4" }));
    overWindow->dismiss();
    EXPECT_FALSE(overWindow->superview());
}

// Gives each test a signed-in user, a server that accepts saves and returns an empty list, and a
// count of list-changed notifications. Tests override single replies after SetUp has run.
class Videos : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        // The callback captures the fixture, so the token is kept as a member and lives as long as
        // the test.
        token = core::NotificationCenter::defaultCenter().addObserver("updateVideoListView", [this](const core::Notification&) { ++announced; });
        server.reply("POST", "/app/userVideo/findList", pageReply(Json::array()));
        server.reply("POST", "/app/userVideo/insert", jsonReply(200, "上传成功"));
        server.reply("POST", "/app/userVideo/modify", jsonReply(200, "保存成功"));
    }
    // Type 1 opens the form for editing the given record; with any other type the record is
    // ignored. The list is opened underneath first, so a test can tell a finished save, which
    // returns to the list, from a failed one, which stays on the form.
    std::shared_ptr<FNUploadVideoVC> openForm(int64_t type = 0, const Json& record = Json::object())
    {
        list = open<FNDisplayVideoVC>();
        waitForReplies();
        auto form = std::make_shared<FNUploadVideoVC>();
        form->type = type;
        if (type == 1)
            form->defaultModel = FNUserVideoInfoModel::fromJson(record);
        // The type and the record must be in place before the push, because the form's title, its
        // picker and its request for the record depend on them.
        navigation->pushViewController(form, false);
        app.settle();
        waitForReplies();
        return form;
    }
    void fill(FNUploadVideoVC& form)
    {
        partNamed<ui::TextField>(form, "nameField").setText("刻滑示范");
        partNamed<ui::TextView>(form, "infoView").setText("中级道");
    }
    // Saves and waits for the conversion, the uploads and the request.
    void save(FNUploadVideoVC& form)
    {
        // Consecutive saves may expect the same toast text. Moving the clock before the press
        // gives an earlier toast time to go, so that it cannot satisfy the next check.
        app.advance(1.5);
        press(form, "saveButton");
        // Conversion, uploads and the request follow one another; the clock stays put so that
        // a toast at the end is still up.
        for (int round = 0; round < 8; ++round) {
            // Each round drains the background work, waits until no transfer is open, then runs
            // what these queued on the main loop. One pass is not enough, because a finished step
            // only then starts the next: conversion, video upload, cover upload, request. Eight
            // rounds leave slack for those four.
            core::BackgroundExecutor::shared().waitIdle();
            core::RunLoop::main().pumpUntil([this] { return transfers() == 0; }, 20);
            core::RunLoop::main().runPending();
            app.settle();
        }
    }
    // The objects stored, in the order they were sent.
    std::vector<std::string> uploads() const
    {
        // Reads the server's request log and looks only at the method, so an upload answered with
        // an error counts too, and clearRequests empties the result.
        std::vector<std::string> paths;
        for (const auto& request : server.requests())
            if (request.method == "PUT")
                paths.push_back(request.path);
        return paths;
    }
    std::shared_ptr<FNDisplayVideoVC> list;
    // Counts the "updateVideoListView" notifications seen since SetUp.
    int announced = 0;
    core::ObserverToken token;
};

// Runs the four combinations of source (camera or album) and file kind (mp4 or mov) through a full
// save. What differs is whether the stored object is the original file or a converted one; the
// rest of the path is expected to be the same.
TEST_F(Videos, FileBranches)
{
    const auto movie = movie_fixture::quickTimeMovie(0, 4, 2, 8);
    struct Case {
        const char* name;
        // A function rather than a ready model, so each file is written only when its case runs.
        std::function<photopicker::PhotoModel()> make;
        bool converted;
    } cases[] = {
        { "camera .MP4 goes as it is", [&] { return recording(writeFile("CAM_1.MP4", movie), 8); }, false },
        { "camera .mov is converted", [&] { return recording(writeFile("CAM_2.mov", movie), 8); }, true },
        { "album mp4 is fetched", [&] {
             // Clearing the items first leaves the added video as the only one, whatever the album
             // started with. The file name and the original name differ on purpose, which shows
             // later which of them ends up in the object's path.
             photopicker::Album album;
             album.items.clear();
             album.addVideo(writeFile("lib-1.mp4", movie), "IMG_0001.mp4");
             return album.items.back();
         },
            false },
        { "album MOV is converted", [&] {
             photopicker::Album album;
             album.items.clear();
             album.addVideo(writeFile("lib-2.mov", movie), "IMG_0002.MOV");
             return album.items.back();
         },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // Uploads are indexed from this count, so each case looks only at its own two objects.
        const size_t before = uploads().size();
        auto form = openForm();
        fill(*form);
        partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ c.make() });
        ASSERT_EQ(form->testView().videoArray.size(), 1u);
        save(*form);
        auto paths = uploads();
        ASSERT_EQ(paths.size(), before + 2);
        const std::string videoPath = paths[before], coverPath = paths[before + 1];
        EXPECT_EQ(videoPath.rfind("/lists/video/", 0), 0u) << videoPath << ": the video first";
        EXPECT_EQ(coverPath.rfind("/lists/image/", 0), 0u) << coverPath << ": then its cover";
        // A converted file must arrive as .mp4: CAM_2.mov cannot keep its extension. An
        // unconverted one keeps its own file name, and for the album video that is lib-1.mp4, not
        // the original name IMG_0001.mp4.
        if (c.converted)
            EXPECT_TRUE(videoPath.ends_with(".mp4")) << videoPath;
        else
            EXPECT_TRUE(videoPath.find("CAM_1.MP4") != std::string::npos || videoPath.find("lib-1.mp4") != std::string::npos) << videoPath;
        auto sent = bodies("/app/userVideo/insert");
        // Exactly one insert per case, as the log was cleared at the top of the loop. Its
        // addresses must point into the video and image folders just uploaded to.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0]["url"].get<std::string>().find("/video/"), std::string::npos);
        EXPECT_NE(sent[0]["cover"].get<std::string>().find("/image/"), std::string::npos);
        EXPECT_EQ(top(), list.get());
    }
    // The count is not reset inside the loop, so four cases that each announce once give 4.
    EXPECT_EQ(announced, 4);
}

TEST_F(Videos, TheCameraRecordsWithinItsLengths)
{
    auto form = openForm();
    auto& camera = picker::CaptureDevice::shared();
    camera.setAvailable(true);
    // Two seconds, one below the camera's lower bound of 3.
    camera.setNextMovie(writeFile("tooShort.MOV", movie_fixture::quickTimeMovie(0, 4, 2, 2)));
    // Goes through the real controls: the add button, the camera entry of the sheet, then the
    // picker on top. It returns early when no picker is showing, so a failed expectation is not
    // followed by a null dereference.
    auto record = [&] {
        EXPECT_TRUE(driver.tap("#photoAddButton"));
        app.settle();
        EXPECT_TRUE(driver.triggerAlertAction("拍照"));
        app.settle();
        auto* picker = dynamic_cast<picker::ImagePickerController*>(ui::visibleViewController());
        EXPECT_TRUE(picker);
        if (!picker)
            return;
        EXPECT_TRUE(picker->recordVideo());
        // A short step only, so that a toast raised by the recording is still up when the caller
        // looks for it.
        app.advance(0.5);
    };
    record();
    EXPECT_TRUE(form->testView().videoArray.empty()) << "two seconds is too short";
    EXPECT_TRUE(driver.showsToast("视频时长不能少于3秒")) << "and the picker says so";
    app.advance(1.5);
    camera.setNextMovie(writeFile("take.MOV", movie_fixture::quickTimeMovie(0, 4, 2, 12)));
    record();
    ASSERT_EQ(form->testView().videoArray.size(), 1u);
    EXPECT_TRUE(form->testView().videoArray[0].videoFile.ends_with(".MOV"));
    // No test code sets this length, unlike in the recording helper; the 12 comes from the movie
    // file itself.
    EXPECT_DOUBLE_EQ(form->testView().videoArray[0].videoDuration, 12);
    EXPECT_TRUE(form->testView().coverImage);
    camera.setNextMovie("");
}

// Walks one form through each point where a save can stop, in the order a save reaches them: no
// video, conversion, video upload, cover upload. The form stays open throughout, so every step has
// to remove or replace what the last one left behind.
TEST_F(Videos, FailuresSayUploadFailed)
{
    auto form = openForm();
    fill(*form);
    save(*form);
    EXPECT_TRUE(driver.showsToast("请先上传展示视频"));
    photopicker::PhotoModel photo;
    photo.thumbPhoto = ui::Image::withColor(ui::Color::black(), { 4, 4 });
    partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ photo });
    save(*form);
    EXPECT_TRUE(driver.showsToast("请先上传展示视频")) << "photos only";
    // The photo has to go first, since the picker does not take a video beside photos.
    partNamed<photopicker::PhotoView>(*form, "photoView").deleteModelAt(0);

    // A movie that cannot be converted.
    partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ recording(writeFile("broken.mov", "not a movie"), 8) });
    // The .mov extension sends the file into conversion, and the claimed 8 seconds get it past the
    // length rule, so the conversion is what fails.
    save(*form);
    EXPECT_TRUE(driver.showsToast("上传失败"));
    EXPECT_TRUE(uploads().empty());
    partNamed<photopicker::PhotoView>(*form, "photoView").deleteModelAt(0);

    // The video upload fails; then the cover upload.
    partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ recording(writeFile("ok.MP4", movie_fixture::quickTimeMovie(0, 4, 2, 8)), 8) });
    // The .MP4 file skips conversion, which leaves the upload as the only step that can fail here.
    server.reply("PUT", "/lists/video/*", devserver::Reply::json("<Error/>", 500));
    save(*form);
    EXPECT_TRUE(driver.showsToast("上传失败"));
    // This drops every reply, including those from SetUp, so the insert reply is registered again.
    // With the video error gone the video upload succeeds and the save gets as far as the cover.
    server.clearReplies();
    server.reply("POST", "/app/userVideo/insert", jsonReply(200, "上传成功"));
    server.reply("PUT", "/lists/image/*", devserver::Reply::json("<Error/>", 500));
    save(*form);
    EXPECT_TRUE(driver.showsToast("上传失败"));
    // Neither failed upload may leave a record behind that points to a missing object.
    EXPECT_TRUE(server.requests("/app/userVideo/insert").empty());
    EXPECT_EQ(top(), form.get());
}

TEST_F(Videos, ACoverIsMadeFromTheFirstPictureWhenNoneCame)
{
    auto form = openForm();
    fill(*form);
    auto video = recording(writeFile("nocover.MP4", movie_fixture::quickTimeMovie(0, 4, 2, 8)), 8);
    video.previewPhoto = nullptr; // the picker gave no preview
    partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ video });
    // Guards the premise: there is no cover before the save, so the second upload below must have
    // been made during it.
    ASSERT_FALSE(form->testView().coverImage);
    save(*form);
    auto paths = uploads();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[1].rfind("/lists/image/", 0), 0u);
    EXPECT_EQ(bodies("/app/userVideo/insert").size(), 1u);
}

const Json kVideo { { "id", 9 }, { "userUid", "10001" }, { "name", "刻滑" }, { "info", "中级道" }, { "url", "https://v.example.test/9.mp4" },
    { "cover", "https://img.example.test/9.png" } };

// Covers three ways to open a form for editing: picker untouched, picker changed but holding the
// same video, and a record without an id.
TEST_F(Videos, EditingLoadsTheRecordAndKeepsItsFiles)
{
    server.reply("POST", "/app/userVideo/findOne", jsonReply(200, "成功", kVideo));
    // The record passed in has no addresses and no userUid, so whatever the form later sends of
    // these must come from the findOne reply.
    auto form = openForm(1, Json { { "id", 9 }, { "name", "刻滑" }, { "info", "中级道" } });
    EXPECT_EQ(form->title(), "编辑视频");
    EXPECT_EQ(bodies("/app/userVideo/findOne").back(), (Json { { "id", 9 } }));
    ASSERT_TRUE(findViewNamed<photopicker::PhotoView>(*form->view(), "photoView"));
    ASSERT_EQ(partNamed<photopicker::PhotoView>(*form, "photoView").manager()->afterSelectedArray().size(), 1u);
    // The stored video is placed in the picker by its network address, with no local file
    // involved.
    EXPECT_EQ(partNamed<photopicker::PhotoView>(*form, "photoView").manager()->afterSelectedArray()[0].networkVideoUrl, "https://v.example.test/9.mp4");

    partNamed<ui::TextField>(*form, "nameField").setText("刻滑进阶");
    save(*form);
    auto sent = bodies("/app/userVideo/modify");
    ASSERT_EQ(sent.size(), 1u);
    // Compares the whole body, so an extra or lost field fails too. Only the name differs from the
    // loaded record.
    EXPECT_EQ(sent[0], (Json { { "name", "刻滑进阶" }, { "info", "中级道" }, { "cover", kVideo["cover"] }, { "url", kVideo["url"] }, { "id", 9 }, { "userUid", "10001" } }));
    EXPECT_TRUE(uploads().empty());

    // A changed picker whose video is still the earlier one keeps it by its addresses.
    form = openForm(1, kVideo);
    // Calls the picker's change callback by hand with the selection it already has. The form then
    // takes the path for a changed picker, yet must find nothing new to upload.
    form->photoViewChangeComplete(partNamed<photopicker::PhotoView>(*form, "photoView"), partNamed<photopicker::PhotoView>(*form, "photoView").manager()->afterSelectedArray(), {},
        partNamed<photopicker::PhotoView>(*form, "photoView").manager()->afterSelectedArray(), false);
    save(*form);
    sent = bodies("/app/userVideo/modify");
    // The log was not cleared after the first save, so this one is the second entry.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["url"], kVideo["url"]);
    EXPECT_EQ(sent[1]["cover"], kVideo["cover"]);
    EXPECT_TRUE(uploads().empty());

    // No id: no request and no picker.
    server.clearRequests();
    // Id 0 counts as no id. The log is cleared just before, because the earlier forms did request
    // their records.
    auto none = openForm(1, Json { { "id", 0 } });
    EXPECT_TRUE(server.requests("/app/userVideo/findOne").empty());
    EXPECT_FALSE(findViewNamed<photopicker::PhotoView>(*none->view(), "photoView"));
}

TEST_F(Videos, TheListPlaysAndOpensItsRows)
{
    // Replaces the empty list from SetUp, and has to be in place before the screen opens and asks
    // for its rows.
    server.reply("POST", "/app/userVideo/findList", pageReply(Json::array({ kVideo })));
    list = open<FNDisplayVideoVC>();
    waitForReplies();
    EXPECT_EQ(list->title(), "展示视频");
    auto& table = partNamed<ui::TableView>(*list, "tableview");
    auto* cell = dynamic_cast<FNDisplayVideoCell*>(table.visibleCells().at(0));
    ASSERT_TRUE(cell);
    browser::PhotoBrowser::clearPlayed();
    press(*cell, "previewButton");
    // Searching only the row's content view tells this browser from the one that videoButton
    // opens.
    auto* inCell = dynamic_cast<browser::PhotoBrowser*>(cell->contentView().viewWithIdentifier("photoBrowser"));
    ASSERT_TRUE(inCell) << "the preview plays inside the row";
    press(*cell, "videoButton");
    // The same address appears twice, once for each button, so both must have started playback.
    EXPECT_EQ(browser::PhotoBrowser::playedUrls(), (std::vector<std::string> { kVideo["url"], kVideo["url"] }));
    // The row's browser is dismissed directly, which leaves the close button for the one opened by
    // videoButton. That one must be closed before the row's edit button is used.
    inCell->dismiss();
    ASSERT_TRUE(driver.tap("#browserClose"));

    server.reply("POST", "/app/userVideo/findOne", jsonReply(200, "成功", kVideo));
    press(*cell, "editButton");
    app.settle();
    auto* form = dynamic_cast<FNUploadVideoVC*>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->defaultModel.itemId, 9);
    waitForReplies();

    server.reply("POST", "/app/userVideo/deleted", jsonReply(200, "删除成功"));
    // Set before the deletion is confirmed: the list asks again afterwards, and with the earlier
    // reply the deleted row would come back.
    server.reply("POST", "/app/userVideo/findList", pageReply(Json::array()));
    press(*form, "deleteButton");
    app.settle();
    // The delete button only asks; the request goes out after this confirmation.
    ASSERT_TRUE(driver.tap("确认"));
    waitForReplies();
    EXPECT_EQ(bodies("/app/userVideo/deleted").back(), (Json { { "id", 9 } }));
    EXPECT_EQ(top(), list.get());
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    // Finding the empty view is not enough: it must also be visible and carry the text for videos.
    bool says = false;
    for (const auto& child : table.subviews())
        if (auto* empty = dynamic_cast<LPNoDataView*>(child.get()))
            says = !empty->isHidden() && empty->label->text() == "您未上传展示视频";
    EXPECT_TRUE(says);
}

}
