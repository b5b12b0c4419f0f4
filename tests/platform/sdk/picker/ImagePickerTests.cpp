// The image picker stand-in: library and camera pickers worked as a user does, the editing
// step's square crop, the camera's authorisation, and who dismisses the picker.
#include "AppHarness.h"
#include "StandIns.h"

#include "platform/core/Settings.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/ImageCropping.h"
#include "platform/sdk/picker/ImagePickerController.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/storage/AppFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Counts the picker's two outcomes and keeps the last result. Both methods dismiss the picker
// themselves, because a picker that has a delegate leaves that to it; without the call the host
// would go on presenting it.
struct Recorder : picker::ImagePickerControllerDelegate {
    int finished = 0;
    int cancelled = 0;
    picker::MediaInfo info;
    void didFinishPickingMediaWithInfo(picker::ImagePickerController& picker, const picker::MediaInfo& picked) override
    {
        ++finished;
        // Copied, so a test can read the result after the picker has gone.
        info = picked;
        picker.dismissViewController(false);
    }
    void imagePickerControllerDidCancel(picker::ImagePickerController& picker) override
    {
        ++cancelled;
        picker.dismissViewController(false);
    }
};

// A picture whose left half is red and right half blue, `width` × `height` pixels.
ui::ImagePtr halves(int width, int height)
{
    // The vector starts as zeros, so green stays 0 without being written.
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
            // The half is an integer division: in a picture of odd width the middle column would
            // be blue.
            p[0] = x < width / 2 ? 255 : 0;
            p[2] = x < width / 2 ? 0 : 255;
            p[3] = 255;
        }
    // PNG loses nothing, so the colours come back as exact 0 and 255, which `redAndBlue` relies
    // on.
    return ui::Image::fromData(ui::encodePng(width, height, pixels.data()));
}

// Every pixel of the picture as (red, blue) pairs' counts: {red pixels, blue pixels}.
std::pair<int, int> redAndBlue(const ui::Image& image)
{
    auto pixels = ui::decodePicture(image.data());
    std::pair<int, int> counts { 0, 0 };
    // A picture that does not decode leaves this null. The loop tests it before it touches
    // `pixels`, and the counts stay {0, 0}.
    const uint8_t* px = pixels ? pixels->rgba.data() : nullptr;
    for (int i = 0; px && i < pixels->width * pixels->height; ++i) {
        // Each comparison adds 0 or 1. A pixel blended by scaling counts for neither colour, so
        // two counts that add up to the picture's area also show that it was cut and not
        // resampled.
        counts.first += px[i * 4] == 255 && px[i * 4 + 2] == 0;
        counts.second += px[i * 4] == 0 && px[i * 4 + 2] == 255;
    }
    return counts;
}

class ImagePicker : public ScreenTest {
protected:
    void SetUp() override
    {
        // The photo library and the camera are shared objects, so they are reset before the test
        // and again after it; otherwise added pictures would show up in the next test's library.
        testing_support::resetStandIns();
        host = &app.showRoot<ui::ViewController>();
    }
    void TearDown() override
    {
        testing_support::resetStandIns();
        // The authorisation test replaces this source, so it is put back here for the tests that
        // follow.
        picker::CaptureDevice::setStartAuthorization({});
    }
    std::shared_ptr<picker::ImagePickerController> present(picker::SourceType source, bool editing, bool withDelegate = true)
    {
        auto picker = picker::ImagePickerController::create();
        // Source and editing are set before the picker is presented, and settling then lets its
        // view appear, so the driver can tap as soon as this returns.
        picker->sourceType = source;
        picker->allowsEditing = editing;
        if (withDelegate)
            picker->setDelegate(&recorder);
        host->presentViewController(picker, false);
        app.settle();
        return picker;
    }

    ui::ViewController* host = nullptr;
    Recorder recorder;
};

TEST_F(ImagePicker, LibraryPictureWithEditingIsCroppedToTheCentredSquare)
{
    // Without the demo pictures the added one is the whole library.
    picker::PhotoLibrary::shared().items.clear();
    picker::PhotoLibrary::shared().addImage("雪场", halves(8, 4));
    auto picker = present(picker::SourceType::PhotoLibrary, true);
    EXPECT_TRUE(driver.shows("照片"));
    ASSERT_TRUE(driver.tap("雪场"));
    EXPECT_EQ(picker->stage(), picker::ImagePickerController::Stage::Editing);
    EXPECT_FALSE(driver.exists("#cancelButton")) << "only the editing step's buttons while editing";

    // "取消" goes back to the library; a second choice and "选取" take the crop.
    ASSERT_TRUE(driver.tap("取消"));
    EXPECT_EQ(picker->stage(), picker::ImagePickerController::Stage::Browsing);
    // Leaving the editing step goes one stage back and is not a cancel, so the delegate hears
    // nothing.
    EXPECT_EQ(recorder.cancelled, 0);
    ASSERT_TRUE(driver.tap("雪场"));
    ASSERT_TRUE(driver.tap("选取"));
    app.settle();

    ASSERT_EQ(recorder.finished, 1);
    EXPECT_EQ(recorder.info.mediaType, picker::MediaTypeImage);
    // The square's side is the shorter side, 4, and it starts at (8 - 4) / 2 = 2. It takes columns
    // 2 to 5, two red and two blue, over four rows: 8 pixels of each colour.
    EXPECT_EQ(recorder.info.cropRect, ui::Rect(2, 0, 4, 4));
    ASSERT_TRUE(recorder.info.editedImage);
    EXPECT_EQ(recorder.info.editedImage->size(), (ui::Size { 4, 4 }));
    EXPECT_EQ(redAndBlue(*recorder.info.editedImage), (std::pair<int, int> { 8, 8 })) << "the middle of the picture";
    EXPECT_EQ(recorder.info.originalImage->size(), (ui::Size { 8, 4 }));
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

// The library shows its pictures as tiles that the picture fills, without their names drawn
// over them; the name is what the screen is read and tapped by.
TEST_F(ImagePicker, TheLibraryShowsEachPictureAsItsTile)
{
    picker::PhotoLibrary::shared().addImage("scene02.png", halves(40, 20));
    auto picker = present(picker::SourceType::PhotoLibrary, false);
    std::vector<ui::Button*> tiles;
    // A std::function, because the lambda has to call itself by name; it holds itself by reference
    // and is used while still in scope.
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        // The cast below is unchecked and relies on this identifier being given to buttons alone.
        if (v.identifier() == "libraryItem")
            tiles.push_back(static_cast<ui::Button*>(&v));
        for (const auto& child : v.subviews())
            walk(*child);
    };
    walk(*picker->view());
    ASSERT_EQ(tiles.size(), 4u) << "the three demo pictures and the one added";
    // The walk goes through the subviews in order, so the picture added last to the library is the
    // last tile found.
    ui::Button& added = *tiles.back();
    EXPECT_EQ(added.currentBackgroundImage(), picker::PhotoLibrary::shared().items.back().image);
    EXPECT_EQ(added.currentTitle(), "") << "no name drawn over the picture";
    const ui::Rect box = added.convertRectTo(added.bounds(), nullptr);
    // At scale 1 a point is a pixel, so the tile's rectangle can be used directly to read colours
    // from the drawing.
    render::Picture shot = render::draw(app.window(), 1);
    // Red on the tile's left half, blue on its right: the picture, cut to the square.
    const ui::Color left = shot.colorAt({ box.x() + box.width() / 4, box.midY() });
    const ui::Color right = shot.colorAt({ box.maxX() - box.width() / 4, box.midY() });
    EXPECT_GT(left.red, 0.9) << left.hexText();
    EXPECT_GT(right.blue, 0.9) << right.hexText();
    ASSERT_TRUE(driver.tap("scene02.png"));
    ASSERT_EQ(recorder.finished, 1);
    EXPECT_EQ(recorder.info.originalImage->size(), (ui::Size { 40, 20 }));
}

TEST_F(ImagePicker, AMovedCropStaysInsideThePicture)
{
    auto image = halves(8, 4);
    // The rectangle spans 6 to 10 across and -2 to 2 down. The picture ends at 8 and begins at 0,
    // which leaves 2 × 2 at (6, 0): it is cut and not pushed back inside.
    EXPECT_EQ(picker::clampedCropRect(*image, ui::Rect(6, -2, 4, 4)), ui::Rect(6, 0, 2, 2));
    // Column 9 is beyond the width of 8, so nothing is left. The result is an empty rectangle, and
    // cropping to it gives no image.
    EXPECT_EQ(picker::clampedCropRect(*image, ui::Rect(9, 0, 4, 4)), ui::Rect());
    EXPECT_FALSE(picker::croppedImage(*image, ui::Rect(9, 0, 4, 4)));

    auto picker = present(picker::SourceType::PhotoLibrary, true);
    // `pick` finishes at once even though editing is allowed, and the result still carries the
    // centred crop.
    picker->pick(image);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(redAndBlue(*recorder.info.editedImage), (std::pair<int, int> { 8, 8 }));

    // A finished picker takes no further choice, so the moved crop needs a new one.
    auto second = present(picker::SourceType::PhotoLibrary, true);
    ASSERT_TRUE(second->chooseItem(0));
    second->setCropRect(ui::Rect(0, 0, 4, 4));
    ASSERT_TRUE(second->confirmEditing());
    EXPECT_EQ(recorder.finished, 2);
    EXPECT_EQ(recorder.info.cropRect, ui::Rect(0, 0, 4, 4));
}

// A panorama's crop square starts on its shorter side and fills the editing area's width: the
// picture is shown at the scale that makes its middle square fill the square, not fitted whole
// to a thin strip.
TEST_F(ImagePicker, APanoramasCropSquareStartsOnItsShorterSideAndFillsTheArea)
{
    picker::PhotoLibrary::shared().items.push_back({ "全景", picker::MediaTypeImage, halves(800, 100), "", {}, 0 });
    auto picker = present(picker::SourceType::PhotoLibrary, true);
    ASSERT_TRUE(driver.tap("全景"));
    ASSERT_EQ(picker->stage(), picker::ImagePickerController::Stage::Editing);
    // (800 - 100) / 2 = 350.
    EXPECT_EQ(picker->cropRect(), ui::Rect(350, 0, 100, 100));
    app.settle();
    ui::View* frame = app.window().viewWithIdentifier("cropFrame");
    ui::View* image = app.window().viewWithIdentifier("editingImage");
    ui::View* area = app.window().viewWithIdentifier("editingArea");
    ASSERT_TRUE(frame && image && area);
    const ui::Rect square = frame->convertRectTo(frame->bounds(), &app.window());
    // Frame, picture and area are all converted to the window's coordinates, so their positions
    // can be compared although they sit in different views.
    EXPECT_EQ(square.width(), 375) << "the square takes the area's width";
    EXPECT_EQ(square.height(), 375);
    EXPECT_EQ(square.midY(), area->convertRectTo(area->bounds(), &app.window()).midY());
    // The picture at 3.75 points a pixel: its 100 rows fill the square, its middle under it.
    const ui::Rect shown = image->convertRectTo(image->bounds(), &app.window());
    EXPECT_EQ(shown.height(), 375);
    EXPECT_EQ(shown.width(), 3000);
    // The crop starts 350 pixels into the picture, so the picture's left edge lies 350 × 3.75 =
    // 1312.5 points left of the window. These values are exact in binary, which allows a plain
    // comparison.
    EXPECT_EQ(shown.x(), -350 * 3.75);
    EXPECT_EQ(shown.y(), square.y());
    ASSERT_TRUE(picker->confirmEditing());
    EXPECT_EQ(recorder.info.cropRect, ui::Rect(350, 0, 100, 100));
    // The crop is taken from the picture's own 100 × 100 pixels and not from the 375 points on the
    // screen: 50 columns of each colour by 100 rows.
    EXPECT_EQ(redAndBlue(*recorder.info.editedImage), (std::pair<int, int> { 5000, 5000 }));
}

TEST_F(ImagePicker, WithoutEditingThePictureFinishesAtOnceAndMoviesAreNotOffered)
{
    picker::PhotoLibrary::shared().items.push_back({ "影片", picker::MediaTypeMovie, halves(2, 2), "/tmp/a.mov", {}, 0 });
    auto picker = present(picker::SourceType::PhotoLibrary, false);
    EXPECT_FALSE(driver.exists("影片"));
    // The three demo pictures; the movie is in the library but is filtered out of what is offered.
    EXPECT_EQ(picker->offeredItems().size(), 3u);
    ASSERT_TRUE(driver.tap("照片 2"));
    ASSERT_EQ(recorder.finished, 1);
    EXPECT_FALSE(recorder.info.editedImage);
    EXPECT_EQ(recorder.info.originalImage->size(), (ui::Size { 600, 900 }));
}

TEST_F(ImagePicker, CameraTakesTheInjectedPictureAndRetakes)
{
    auto shot = halves(6, 10);
    picker::CaptureDevice::shared().setNextPhoto(shot);
    auto picker = present(picker::SourceType::Camera, true);
    ASSERT_TRUE(driver.tap("拍照"));
    EXPECT_TRUE(driver.shows("使用照片"));
    ASSERT_TRUE(driver.tap("重拍"));
    EXPECT_EQ(picker->stage(), picker::ImagePickerController::Stage::Capturing);
    // The injected picture serves the second shot as well, so a retake needs no new one.
    ASSERT_TRUE(driver.tap("拍照"));
    ASSERT_TRUE(driver.tap("使用照片"));
    ASSERT_EQ(recorder.finished, 1);
    // Compares pointers: the original is passed on as the same object, not as an encoded copy.
    EXPECT_EQ(recorder.info.originalImage, shot);
    // For an upright picture the square moves down and not across: (10 - 6) / 2 = 2.
    EXPECT_EQ(recorder.info.cropRect, ui::Rect(0, 2, 6, 6));
}

TEST_F(ImagePicker, CancelGoesToTheDelegateOrDismissesThePickerItself)
{
    present(picker::SourceType::Camera, true);
    ASSERT_TRUE(driver.tap("取消"));
    app.settle();
    EXPECT_EQ(recorder.cancelled, 1);
    EXPECT_EQ(host->presentedViewController(), nullptr);

    // Holding the pointer keeps the picker alive after its dismissal, so it can still be asked at
    // the end.
    auto alone = present(picker::SourceType::PhotoLibrary, false, false);
    ASSERT_TRUE(driver.tap("取消"));
    // Here the picker dismisses itself, and that gets half a second of clock time; the recorder's
    // dismissal above is not animated and needs only the settling.
    app.advance(0.5);
    app.settle();
    EXPECT_EQ(host->presentedViewController(), nullptr) << "without a delegate the picker leaves by itself";
    EXPECT_FALSE(alone->chooseItem(0)) << "a finished picker takes nothing more";
}

TEST_F(ImagePicker, CameraAuthorisationFromItsStartSourceAndTheUsersAnswer)
{
    struct Case {
        const char* setting;
        picker::AuthorizationStatus status;
    };
    const Case cases[] = { { "denied", picker::AuthorizationStatus::Denied }, { "restricted", picker::AuthorizationStatus::Restricted },
        { "notDetermined", picker::AuthorizationStatus::NotDetermined }, { "", picker::AuthorizationStatus::Authorized } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // The source is set before the device is installed again. Each round needs the new device,
        // since the answer is the status a camera starts with.
        picker::CaptureDevice::setStartAuthorization(core::fixedText(c.setting));
        picker::CaptureDevice::install(nullptr);
        EXPECT_EQ(picker::CaptureDevice::shared().authorizationStatusForVideo(), c.status);
    }
    picker::CaptureDevice::setStartAuthorization(core::fixedText("notDetermined"));
    picker::CaptureDevice::install(nullptr);
    picker::CaptureDevice::shared().setAccessAnswer(false);
    // Starts as true, so the callback must have run for it to be false. Nothing settles in
    // between, so the answer has to come before the request returns.
    bool granted = true;
    picker::CaptureDevice::shared().requestAccessForVideo([&](bool g) { granted = g; });
    EXPECT_FALSE(granted);
    EXPECT_EQ(picker::CaptureDevice::shared().authorizationStatusForVideo(), picker::AuthorizationStatus::Denied);

    picker::CaptureDevice::shared().setAvailable(false);
    EXPECT_FALSE(picker::ImagePickerController::isSourceTypeAvailable(picker::SourceType::Camera));
    // Taking the camera away leaves the library available.
    EXPECT_TRUE(picker::ImagePickerController::isSourceTypeAvailable(picker::SourceType::PhotoLibrary));
}

TEST_F(ImagePicker, TheCameraKeepsItsRecordingInTheAppsCacheFolder)
{
    const auto source = std::filesystem::path(app.dataFolder()) / "take.MOV";
    {
        // The inner block closes the stream, so the bytes are on disk before the camera reads
        // them.
        std::ofstream out(source, std::ios::binary);
        out << "movie bytes";
    }
    auto& camera = picker::CaptureDevice::shared();
    camera.setNextMovie(source.string());
    const std::string recorded = camera.recordMovie();
    camera.setNextMovie("");
    ASSERT_FALSE(recorded.empty());
    // `rfind` from position 0 can match nowhere but at the start, so this asks whether the path
    // begins with the cache folder.
    EXPECT_EQ(recorded.rfind(storage::AppFolders::cacheDirectory(), 0), 0u) << recorded;
    EXPECT_EQ(recorded.find(std::filesystem::temp_directory_path().string() + "/firna-camera"), std::string::npos) << recorded;
    std::ifstream in(recorded, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "movie bytes");
}

}
