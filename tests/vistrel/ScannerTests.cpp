/*
 * Checks the QR decoder on generated pictures, then the scanner screen from camera frame or album
 * picture to the callback. The decoder tests call readQRCodes directly; the screen tests show the
 * scanner through the Scanner fixture, feed the shared camera or album, and move the virtual clock
 * so that the screen can act. Texts passed to the callback gather in reads, which is what most
 * screen checks of a scan look at. The camera and album are shared by the whole process, so their
 * state has to be put back around each test.
 */
#include "AppHarness.h"
#include "QRPictures.h"

#include "platform/render/Renderer.h"
#include "platform/sdk/picker/Albumry.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "vistrel/CBVistrelVC.h"
#include "vistrel/QRReader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::string kBinding = "https://bind.example.com/h?rfid=123456&blue_name=KV-0007";

TEST(QRReader, ReadsPicturesMadeByTheWriter)
{
    using qr_pictures::Variant;
    for (auto variant : { Variant::Plain, Variant::Rotated, Variant::Small, Variant::Noisy, Variant::Jpeg }) {
        // Names the variant by its number when a check inside the loop fails.
        SCOPED_TRACE(static_cast<int>(variant));
        auto picture = qr_pictures::make(kBinding, variant);
        ASSERT_TRUE(picture);
        auto texts = vistrel::readQRCodes(*picture);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], kBinding);
    }
    // A picture without a code gives an empty list, for a plain blank one and for one of the app's
    // own images.
    EXPECT_TRUE(vistrel::readQRCodes(*qr_pictures::blank()).empty());
    EXPECT_TRUE(vistrel::readQRCodes(*ui::Image::named("qr_pick_bg")).empty());
    // Text outside ASCII must come back unchanged. at(0) throws on an empty list, which fails the
    // test instead of reading past its end.
    EXPECT_EQ(vistrel::readQRCodes(*qr_pictures::make("中文 二维码")).at(0), "中文 二维码");

    // A large frame is shrunk before it is decoded, and its code is still read.
    auto large = qr_pictures::make(kBinding, Variant::Plain, vistrel::kDecodeSide + 200);
    ASSERT_TRUE(large);
    EXPECT_EQ(vistrel::readQRCodes(*large), (std::vector<std::string> { kBinding }));
}

class Scanner : public testing_support::ScreenTest {
protected:
    // A refused lock, a missing camera or a queued album picture set by one test would otherwise
    // reach the next, so both devices are put back before and after.
    void SetUp() override
    {
        picker::CaptureDevice::install(nullptr);
        picker::Albumry::shared().reset();
    }
    void TearDown() override
    {
        picker::CaptureDevice::install(nullptr);
        picker::Albumry::shared().reset();
    }
    // Shows a scanner full screen over a fresh root and records what it reads. configure runs
    // before the screen is presented because the button settings have no effect once it is up.
    // Each call makes a new scanner, but reads keeps growing across them within a test.
    std::shared_ptr<CBVistrelVC> present(std::function<void(CBVistrelVC&)> configure = {})
    {
        auto& root = app.showRoot<ui::ViewController>();
        auto scanner = std::make_shared<CBVistrelVC>();
        if (configure)
            configure(*scanner);
        // Any error reported fails the test here, so the tests themselves only look at the texts.
        scanner->setComp([this](CBVistrelVC* s, const std::optional<std::string>& error, const std::string& text) {
            EXPECT_FALSE(error);
            reads.push_back(text);
            reader = s;
        });
        scanner->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
        root.presentViewController(scanner, false);
        app.settle();
        return scanner;
    }
    std::vector<std::string> reads;
    // Kept only to compare with the scanner that was presented; it doesn't own it.
    CBVistrelVC* reader = nullptr;
};

TEST_F(Scanner, TheFirstCodeInViewIsReadOnceAndTheScannerFreezes)
{
    auto scanner = present();
    EXPECT_TRUE(driver.exists("#closeBtn"));
    EXPECT_TRUE(driver.exists("打开闪光灯"));
    EXPECT_TRUE(driver.exists("我的二维码"));
    // Scanning isn't on as soon as the screen appears; it takes some time on the clock, which the
    // 0.3 s step below covers.
    EXPECT_FALSE(scanner->isScanning());
    app.advance(0.3);
    ASSERT_TRUE(scanner->isScanning());
    auto& camera = picker::CaptureDevice::shared();
    // A frame without a code must leave the callback uncalled.
    camera.showFrame(qr_pictures::blank());
    app.advance(0.01);
    EXPECT_TRUE(reads.empty());
    // Two codes in view: only the first the decoder reports is passed on; a later frame is not read.
    auto two = qr_pictures::make(kBinding, qr_pictures::Variant::TwoCodes);
    // The expected text is taken from the decoder itself, so the test doesn't depend on which of
    // the two codes it lists first.
    auto reported = vistrel::readQRCodes(*two);
    ASSERT_EQ(reported.size(), 2u);
    camera.showFrame(two);
    // Shown before the clock moves, so a second read would appear in reads as well.
    camera.showFrame(qr_pictures::make("LATER"));
    app.advance(0.01);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], reported[0]);
    EXPECT_EQ(reader, scanner.get());
    EXPECT_FALSE(scanner->isScanning());
    // num is noted once scanning has ended; a line still moving would change it within the next
    // second.
    const int step = scanner->num;
    app.advance(1);
    EXPECT_EQ(scanner->num, step); // the scan line stopped
}

// The camera's picture fills the screen under everything; the crop mask darkens it to 0.4 around
// the scan frame, which it leaves clear. Before the camera shows a frame a drawn scene is there.
TEST_F(Scanner, TheCameraPictureShowsClearInTheFrameAndDarkenedAroundIt)
{
    auto scanner = present();
    app.advance(0.3);
    ASSERT_TRUE(scanner->isScanning());
    ASSERT_TRUE(scanner->preview);
    ASSERT_TRUE(scanner->preview->image());
    EXPECT_EQ(scanner->preview->image()->name(), "vistrel_camera_scene");

    std::vector<uint8_t> red(64 * 48 * 4);
    // Four bytes a pixel in the order red, green, blue, alpha, fully opaque so that the mask alone
    // accounts for any darkening.
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 220;
        red[i + 1] = 40;
        red[i + 2] = 40;
        red[i + 3] = 255;
    }
    picker::CaptureDevice::shared().showFrame(ui::Image::fromPixels(64, 48, red));
    app.advance(0.01);
    render::Picture shot = render::draw(app.window(), 1);
    // Allows fewer than 12 steps of 255 on each channel.
    auto near = [](const ui::Color& c, int r, int g, int b) {
        return std::abs(c.red * 255 - r) < 12 && std::abs(c.green * 255 - g) < 12 && std::abs(c.blue * 255 - b) < 12;
    };
    const ui::Rect F = scanner->scanFrame();
    const ui::Color inside = shot.colorAt({ F.midX() + 40, F.maxY() - 60 });
    EXPECT_TRUE(near(inside, 220, 40, 40)) << "the frame is cut out: " << inside.hexText();
    const ui::Color around = shot.colorAt({ 30, F.minY() - 40 });
    // The mask leaves 0.4 of the picture: 220 becomes 88 and 40 becomes 16.
    EXPECT_TRUE(near(around, 88, 16, 16)) << "black at 0.6 over the picture: " << around.hexText();
    const ui::Color below = shot.colorAt({ 30, F.maxY() + 120 });
    EXPECT_TRUE(near(below, 88, 16, 16)) << below.hexText();
}

TEST_F(Scanner, TheScanLineSweepsTheFrameAndTurnsAtItsEnds)
{
    auto scanner = present();
    const double top = scanner->scanFrame().minY();
    // Start values beyond any real position, so the first sample replaces both.
    double lowest = 1e9, highest = -1e9;
    // 250 steps of 0.02 s follow the line for 5 s, in steps small enough to catch both ends.
    for (int i = 0; i < 250; ++i) {
        app.advance(0.02);
        lowest = std::min(lowest, scanner->line->frame().minY());
        highest = std::max(highest, scanner->line->frame().minY());
    }
    // The line travels 200 points, from 10 to 210 below the frame's top.
    EXPECT_DOUBLE_EQ(lowest, top + 10);
    EXPECT_DOUBLE_EQ(highest, top + 210);
}

// Goes through three scanners in turn: one with the album button hidden for the torch, one for the
// album, and one with no camera.
TEST_F(Scanner, TorchAlbumHiddenButtonsAndNoCamera)
{
    auto scanner = present([](CBVistrelVC& s) { s.hiddenAlbumBtn(true); });
    EXPECT_FALSE(driver.exists("我的二维码"));
    scanner->hiddenFlashBtn(true); // too late: no effect
    EXPECT_TRUE(driver.exists("打开闪光灯"));
    ASSERT_TRUE(driver.tap("打开闪光灯"));
    EXPECT_TRUE(picker::CaptureDevice::shared().torchOn());
    EXPECT_TRUE(driver.exists("关闭闪光灯"));
    // With the lock refused the tap still lands, but the torch can't be switched off and stays on.
    picker::CaptureDevice::shared().setLockRefused(true);
    ASSERT_TRUE(driver.tap("关闭闪光灯"));
    EXPECT_TRUE(picker::CaptureDevice::shared().torchOn()); // the lock was refused

    // The album path reads a chosen picture; a picture without a code does nothing.
    auto withAlbum = present();
    // Queued before the tap, as the album hands over the next picture when the button opens it.
    picker::Albumry::shared().setNextPicture(qr_pictures::blank());
    ASSERT_TRUE(driver.tap("我的二维码"));
    app.advance(0.1);
    EXPECT_TRUE(reads.empty());
    picker::Albumry::shared().setNextPicture(qr_pictures::make(kBinding, qr_pictures::Variant::Jpeg));
    ASSERT_TRUE(driver.tap("我的二维码"));
    app.advance(0.1);
    // Exactly one read: the blank picture added nothing and the one with a code was passed on
    // once.
    ASSERT_EQ(reads.size(), 1u);

    // Set before the screen is presented, so the new scanner finds no camera when it starts.
    picker::CaptureDevice::shared().setAvailable(false);
    present();
    app.advance(0.5);
    EXPECT_TRUE(driver.shows("设备没有摄像头"));
}

// Here the scanner is the root of a navigation stack and not presented, so present() isn't used
// and no callback is set.
TEST_F(Scanner, InsideANavigationStackThereIsNoCloseButton)
{
    auto scanner = std::make_shared<CBVistrelVC>();
    app.setRoot(ui::NavigationController::create(scanner));
    app.settle();
    EXPECT_FALSE(driver.exists("#closeBtn"));
}

}
