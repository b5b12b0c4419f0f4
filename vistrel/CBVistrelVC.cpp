/*
 * Shows a full-screen QR scanner: the camera's picture at the back, a dark mask with a square hole
 * over it, and a moving line, caption and buttons on top. Each appearance schedules setupCamera
 * after a short delay; it starts a session whose pictures go to frame, which stops the camera and
 * the line at the first readable code. A picture picked from the album is read the same way, and
 * both routes end in deliver, which hands the text to comp. Button visibility has to be chosen
 * before the view loads. Disappearing ends the session, and m_read keeps a later appearance from
 * starting another once the camera has read a code.
 */
#include "vistrel/CBVistrelVC.h"

#include "platform/core/WhileAlive.h"
#include "platform/sdk/picker/Albumry.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "vistrel/QRReader.h"

namespace {
// Sizes and positions are in view units, times in seconds. The line moves 2 units per tick, so a
// 100-tick sweep covers 200 of the frame's 220 units in about 2 seconds.
constexpr double kSide = 220;
constexpr double kLineTick = 0.02;
constexpr double kCameraDelay = 0.3;
}

CBVistrelVC::CBVistrelVC() = default;

CBVistrelVC::~CBVistrelVC()
{
    // The timer repeats and the camera task may still be waiting, so both are ended here as well
    // as on disappearing.
    if (timer)
        timer->invalidate();
    if (m_cameraTask)
        core::RunLoop::main().cancel(m_cameraTask);
}

void CBVistrelVC::hiddenFlashBtn(bool hidden)
{
    // viewDidLoad reads the flag once to decide whether to build the button, so a call after
    // loading is ignored.
    if (!isViewLoaded())
        flashBtnHidden = hidden;
}

void CBVistrelVC::hiddenAlbumBtn(bool hidden)
{
    if (!isViewLoaded())
        albumBtnHidden = hidden;
}

ui::Rect CBVistrelVC::scanFrame() const
{
    // Centred on the whole screen, not on the view's bounds: a 390 x 844 screen gives origin (85,
    // 312). The mask's hole, the picture frame and the line all use this rectangle and stay
    // aligned only while they share it.
    ui::Size screen = ui::Screen::bounds().size;
    return ui::Rect((screen.width - kSide) / 2, (screen.height - kSide) / 2, kSide, kSide);
}

void CBVistrelVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black()); // until the camera's picture comes
    const ui::Rect F = scanFrame();
    auto frameView = ui::ImageView::create(F);
    frameView->setIdentifier("scanFrame");
    frameView->setImage(ui::Image::named("qr_pick_bg"));
    view()->addSubview(frameView);

    auto caption = ui::Label::create(ui::Rect(F.minX(), F.minY() + kSide, kSide, 44));
    caption->setText("请扫描设备的二维码完成绑定");
    caption->setFont(ui::Font::system(14));
    caption->setTextColor(ui::Color::whiteColor());
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setBackgroundColor(ui::Color::clear());
    view()->addSubview(caption);

    if (!flashBtnHidden) {
        // Occupies the bottom 44 units inside the scan frame; the caption starts right below the
        // frame, and the album button 5 units below the caption.
        flashBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(F.minX(), F.minY() + kSide - 44, kSide, 44));
        flashBtn->setIdentifier("flashBtn");
        flashBtn->setTitle("打开闪光灯");
        flashBtn->setTitle("关闭闪光灯", ui::ControlState::Selected);
        flashBtn->titleLabel().setFont(ui::Font::system(14));
        flashBtn->addTarget(this, &CBVistrelVC::flashButtonClick, ui::ControlEvent::TouchUpInside);
        view()->addSubview(flashBtn);
    }
    if (!albumBtnHidden) {
        albumBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(F.minX(), caption->frame().maxY() + 5, kSide, 44));
        albumBtn->setIdentifier("albumBtn");
        albumBtn->setTitle("我的二维码");
        albumBtn->titleLabel().setFont(ui::Font::system(14));
        albumBtn->addTarget(this, &CBVistrelVC::albumButtonClick, ui::ControlEvent::TouchUpInside);
        view()->addSubview(albumBtn);
    }
    line = ui::ImageView::create(ui::Rect(F.minX(), F.minY() + 10, kSide, 2));
    line->setIdentifier("line");
    line->setImage(ui::Image::named("qr_line.png"));
    view()->addSubview(line);
    num = 0;
    upOrdown = false;
    // Without a navigation controller there is no back button, so the screen brings its own way to
    // close.
    if (!navigationController()) {
        closeBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(10, ui::Screen::main().statusBarHeight, 44, 44));
        closeBtn->setIdentifier("closeBtn");
        closeBtn->setImage(ui::Image::named("qr_close"));
        closeBtn->addTarget(this, &CBVistrelVC::closeButtonClick, ui::ControlEvent::TouchUpInside);
        view()->addSubview(closeBtn);
    }
    timer = core::Timer::scheduled(kLineTick, true, core::whileAlive(this, [](CBVistrelVC& self, core::Timer&) { self.tick(); }));
}

void CBVistrelVC::tick()
{
    // num swings between 0 and 100, and upOrdown is true while it counts back. The turn takes
    // effect on the next tick: 99, 100, 99 and, at the other end, 1, 0, 1.
    if (!upOrdown) {
        ++num;
        if (num >= 100)
            upOrdown = true;
    } else {
        --num;
        if (num <= 0)
            upOrdown = false;
    }
    const ui::Rect F = scanFrame();
    // With num 0 the line lies 10 units below the frame's top; with num 100 it lies at 210 and,
    // being 2 high, ends 8 units above the bottom edge.
    line->setFrame(ui::Rect(F.minX(), F.minY() + 10 + 2 * num, kSide, 2));
}

void CBVistrelVC::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Built on the first appearance only; later ones keep the same mask.
    if (!cropLayer) {
        // The crop mask: the whole view darkened, the scan frame cut out by an even-odd fill. It
        // lies over the camera's picture and under the frame, the captions and the buttons.
        cropLayer = ui::Layer::create(ui::Layer::Kind::Shape);
        cropLayer->backgroundColor = ui::Color::black();
        cropLayer->opacity = 0.6;
        cropLayer->frame = ui::Rect(0, 0, view()->bounds().width(), view()->bounds().height());
        cropLayer->pathRect = scanFrame();
        cropLayer->cutOutPath = true;
        m_cropView = ui::View::create(view()->bounds());
        m_cropView->setIdentifier("cropMask");
        // The mask covers the whole view, so it must not take touches.
        m_cropView->setUserInteractionEnabled(false);
        m_cropView->layer().addSublayer(cropLayer);
        // Index 0 is right while there is no preview: setupCamera later inserts the preview at 0,
        // which pushes the mask up to 1.
        view()->insertSubview(m_cropView, preview ? 1 : 0);
    }
    m_cameraTask = core::RunLoop::main().postAfter(kCameraDelay, core::whileAlive(this, [](CBVistrelVC& self) {
        // Zero means no task is waiting, so stopReading will not cancel one that has already run.
        self.m_cameraTask = 0;
        self.setupCamera();
    }));
}

void CBVistrelVC::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    stopReading();
    if (timer)
        timer->invalidate();
}

void CBVistrelVC::setupCamera()
{
    // Runs after the delay on each appearance, so a device without a camera shows the alert each
    // time.
    auto& camera = picker::CaptureDevice::shared();
    if (!camera.isAvailable()) {
        auto alert = ui::AlertController::create("提示", "设备没有摄像头", ui::AlertControllerStyle::Alert);
        alert->addAction(ui::AlertAction::create("确认", ui::AlertActionStyle::Default, nullptr));
        presentViewController(alert, true);
        return;
    }
    // A camera the app may not use is neither read nor reported as a failure.
    if (camera.authorizationStatusForVideo() != picker::AuthorizationStatus::Authorized || m_read)
        return;
    // The preview must exist before watchFrames, because frame uses it unchecked. It shows a still
    // image until the first picture arrives and is kept for later sessions.
    if (!preview) {
        preview = ui::ImageView::create(view()->bounds());
        preview->setIdentifier("preview");
        preview->setContentMode(ui::ContentMode::ScaleAspectFill);
        preview->setClipsToBounds(true);
        preview->setUserInteractionEnabled(false);
        preview->setImage(ui::Image::named("vistrel_camera_scene"));
        view()->insertSubview(preview, 0);
    }
    m_session = camera.watchFrames(core::whileAlive(this, &CBVistrelVC::frame));
}

void CBVistrelVC::frame(const ui::ImagePtr& picture)
{
    // An empty session means reading has stopped, so a picture that still arrives cannot deliver a
    // second code.
    if (!m_session || !picture)
        return;
    preview->setImage(picture);
    auto texts = vistrel::readQRCodes(*picture);
    if (texts.empty())
        return;
    // Set before the session is dropped; while it is set, setupCamera starts no new one. If a
    // picture holds several codes, only the first is delivered.
    m_read = true;
    stopReading();
    if (timer)
        timer->invalidate();
    deliver(texts.front());
}

void CBVistrelVC::stopReading()
{
    // Covers both stages, a running session and a start still waiting out the delay, so leaving
    // within 0.3 seconds never turns the camera on. Calling it again is harmless.
    m_session.reset();
    if (m_cameraTask)
        core::RunLoop::main().cancel(m_cameraTask);
    m_cameraTask = 0;
}

void CBVistrelVC::deliver(const std::string& text)
{
    // Posted rather than called directly, so comp runs after frame or the picker's completion has
    // returned and may dismiss this controller. The text is captured by copy because the caller's
    // list is gone by then, and comp is checked only when the task runs.
    core::RunLoop::main().post(core::whileAlive(this, [text](CBVistrelVC& self) {
        if (self.comp)
            self.comp(&self, std::nullopt, text);
    }));
}

void CBVistrelVC::flashButtonClick(ui::Button& sender)
{
    sender.setSelected(!sender.isSelected());
    auto& camera = picker::CaptureDevice::shared();
    if (!camera.hasTorch)
        return;
    // The torch is changed only between lock and unlock; if the lock is refused, it stays as it
    // was.
    if (camera.lockForConfiguration()) {
        camera.setTorchMode(sender.isSelected());
        camera.unlockForConfiguration();
    }
}

void CBVistrelVC::albumButtonClick(ui::Button&)
{
    auto& album = picker::Albumry::shared();
    album.startWithVC(*this);
    album.setPickerCompletion(core::whileAlive(this, [](CBVistrelVC& self, picker::Albumry&, const std::optional<std::string>& error, ui::ImagePtr image) {
        // A failed pick, or one without an image, delivers nothing, and neither does an image
        // without a readable code; the scanner simply stays open.
        if (error || !image)
            return;
        auto texts = vistrel::readQRCodes(*image);
        if (!texts.empty())
            self.deliver(texts.front());
    }));
}

void CBVistrelVC::closeButtonClick(ui::Button&)
{
    dismissViewController(true);
}
