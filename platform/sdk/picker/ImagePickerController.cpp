/*
 * Runs a full-screen picker that moves between three stages: browsing the library or capturing
 * with the camera, then, for pictures when editing is allowed, cropping. The views are built once,
 * for the source type set at that time, and showStage() switches between them. Taps and direct
 * calls use the same methods, which check the stage and report whether they acted. A pick ends in
 * finish() and a refusal in cancel(); both set m_finished, so a picker answers once and then
 * ignores further input.
 */
#include "platform/sdk/picker/ImagePickerController.h"

#include "platform/core/Log.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/ImageCropping.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace picker {

namespace {

    // Layout uses these two heights to place the bar, the button row and the editing area between
    // them; the bar's contents start 20 points down.
    constexpr double kBarHeight = 64;
    constexpr double kToolbarHeight = 80;

    std::shared_ptr<ui::Button> textButton(const std::string& title, const std::string& identifier, const ui::Color& color)
    {
        auto button = ui::Button::create(ui::ButtonType::Custom);
        button->setIdentifier(identifier);
        button->setTitle(title);
        button->setTitleColor(color);
        button->titleLabel().setFont(ui::Font::system(17));
        return button;
    }

    // A library item: its picture as a square tile, cut to fill it; the item's name is what the
    // screen reads and taps it by, not drawn over the picture.
    class ItemTile : public ui::Button {
    public:
        explicit ItemTile(std::string name)
            : ui::Button(ui::ButtonType::Custom)
            , m_name(std::move(name))
        {
        }
        std::vector<std::string> shownTexts() const override { return { m_name }; }

    private:
        std::string m_name;
    };

}

// The default answers close the picker. finish() and cancel() dismiss it themselves only when
// there is no delegate, so an override that wants the picker gone has to dismiss it.
void ImagePickerControllerDelegate::didFinishPickingMediaWithInfo(ImagePickerController& picker, const MediaInfo&)
{
    picker.dismissViewController(true);
}

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

std::shared_ptr<ImagePickerController> ImagePickerController::create()
{
    return std::make_shared<ImagePickerController>();
}

ImagePickerController::ImagePickerController()
{
    modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
}

bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    // Only the camera can be missing; the library sources count as available even when they hold
    // no items.
    return type != SourceType::Camera || CaptureDevice::shared().isAvailable();
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(SourceType type)
{
    if (!isSourceTypeAvailable(type))
        return {};
    return { MediaTypeImage, MediaTypeMovie };
}

void ImagePickerController::loadView()
{
    setView(ui::View::create(ui::Screen::bounds()));
}

// The source type and the media types must be set before the view loads: the colours, the stage
// view, the offered items and the button titles are all settled here or in the build methods and
// are not worked out again afterwards.
void ImagePickerController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(sourceType == SourceType::Camera ? ui::Color::black() : ui::Color::whiteColor());

    m_titleLabel = ui::Label::create();
    m_titleLabel->setIdentifier("titleLabel");
    m_titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setTextColor(sourceType == SourceType::Camera ? ui::Color::whiteColor() : ui::Color::black());
    view()->addSubview(m_titleLabel);

    m_cancelButton = textButton("取消", "cancelButton", sourceType == SourceType::Camera ? ui::Color::whiteColor() : ui::Color::rgb255(0x00, 0x7A, 0xFF));
    m_cancelButton->addTarget(this, &ImagePickerController::cancel, ui::ControlEvent::TouchUpInside);
    view()->addSubview(m_cancelButton);

    if (sourceType == SourceType::Camera)
        buildCapturing();
    else
        buildBrowsing();
    // Built for both kinds of source, since a library item, a photo and pick() can all lead to
    // editing. It stays hidden until showStage() asks for it.
    buildEditing();
    // The bar's title and "取消" stay above the stage views (they hide while editing).
    view()->bringSubviewToFront(*m_titleLabel);
    view()->bringSubviewToFront(*m_cancelButton);
    // Comes last because it hides and lays out the views made above, and it sets the stage that
    // chooseItem(), takePicture() and recordVideo() check.
    showStage(sourceType == SourceType::Camera ? Stage::Capturing : Stage::Browsing);
}

void ImagePickerController::buildBrowsing()
{
    m_titleLabel->setText(sourceType == SourceType::SavedPhotosAlbum ? "相机胶卷" : "照片");
    m_browsingView = ui::View::create();
    m_browsingView->setIdentifier("browsingView");
    view()->addSubview(m_browsingView);
    m_offered.clear();
    // The items are copied, so the choices on screen stay as they were if the library changes
    // while the picker is open. An item's place in m_offered is also its button's place in
    // m_itemButtons, its tag and the index given to chooseItem(); the three must stay in step.
    for (const auto& item : PhotoLibrary::shared().items) {
        if (std::find(mediaTypes.begin(), mediaTypes.end(), item.mediaType) != mediaTypes.end())
            m_offered.push_back(item);
    }
    for (size_t i = 0; i < m_offered.size(); ++i) {
        std::shared_ptr<ui::Button> button;
        // An item with no picture, such as a movie without a still, falls back to a button that
        // shows its name as text.
        if (m_offered[i].image) {
            button = std::make_shared<ItemTile>(m_offered[i].name);
            button->setIdentifier("libraryItem");
            button->setBackgroundImage(m_offered[i].image);
            button->setClipsToBounds(true);
        } else {
            button = textButton(m_offered[i].name, "libraryItem", ui::Color::black());
        }
        button->setTag(static_cast<int>(i));
        button->addTarget(ui::ControlEvent::TouchUpInside, [this, i](ui::Control&) { chooseItem(i); });
        m_browsingView->addSubview(button);
        m_itemButtons.push_back(button);
    }
    if (m_offered.empty()) {
        auto empty = ui::Label::create();
        empty->setText("无照片或视频");
        empty->setTextAlignment(ui::TextAlignment::Center);
        empty->setTextColor(ui::Color::white(0.6));
        empty->setFrame(ui::Rect(0, 40, ui::Screen::bounds().width(), 30));
        m_browsingView->addSubview(empty);
    }
}

void ImagePickerController::buildCapturing()
{
    m_titleLabel->setText("");
    m_capturingView = ui::View::create();
    m_capturingView->setIdentifier("capturingView");
    view()->addSubview(m_capturingView);
    // Returning here leaves the shutter and record buttons null, which is why layout tests each
    // before placing it. The cancel button belongs to the page itself, so the user can still
    // leave.
    if (!CaptureDevice::shared().isAvailable()) {
        auto label = ui::Label::create();
        label->setText("相机不可用");
        label->setTextColor(ui::Color::whiteColor());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFrame(ui::Rect(0, 200, ui::Screen::bounds().width(), 30));
        m_capturingView->addSubview(label);
        return;
    }
    m_shutterButton = textButton("拍照", "shutterButton", ui::Color::whiteColor());
    m_shutterButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { takePicture(); });
    m_capturingView->addSubview(m_shutterButton);
    if (std::find(mediaTypes.begin(), mediaTypes.end(), MediaTypeMovie) != mediaTypes.end()) {
        m_recordButton = textButton("录像", "recordButton", ui::Color::whiteColor());
        m_recordButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { recordVideo(); });
        m_capturingView->addSubview(m_recordButton);
    }
}

// Hands over a finished movie in one step, with no crop stage even when editing is allowed. The
// conditions that decide whether the button exists are checked again because the method can also
// be called directly. False means that nothing was recorded, and the picker stays open for another
// try.
bool ImagePickerController::recordVideo()
{
    // Loading the view sets the stage, so a call made before the picker is shown still finds it in
    // Capturing.
    loadViewIfNeeded();
    if (m_finished || sourceType != SourceType::Camera || m_stage != Stage::Capturing || !CaptureDevice::shared().isAvailable()
        || std::find(mediaTypes.begin(), mediaTypes.end(), MediaTypeMovie) == mediaTypes.end())
        return false;
    std::string file = CaptureDevice::shared().recordMovie();
    if (file.empty())
        return false;
    MediaInfo info;
    info.mediaType = MediaTypeMovie;
    info.mediaURL = file;
    finish(std::move(info));
    return true;
}

void ImagePickerController::buildEditing()
{
    m_editingView = ui::View::create();
    m_editingView->setIdentifier("editingView");
    m_editingView->setBackgroundColor(ui::Color::black());
    view()->addSubview(m_editingView);

    auto hint = ui::Label::create();
    hint->setText("移动和缩放");
    hint->setTextColor(ui::Color::whiteColor());
    hint->setTextAlignment(ui::TextAlignment::Center);
    hint->setFrame(ui::Rect(0, 30, ui::Screen::bounds().width(), 24));
    m_editingView->addSubview(hint);

    // The picture lies in the area between the hint and the buttons, cut at its edges.
    m_editingArea = ui::View::create();
    m_editingArea->setIdentifier("editingArea");
    m_editingArea->setClipsToBounds(true);
    m_editingView->addSubview(m_editingArea);
    m_editingImageView = ui::ImageView::create();
    m_editingImageView->setIdentifier("editingImage");
    m_editingImageView->setContentMode(ui::ContentMode::ScaleToFill);
    m_editingArea->addSubview(m_editingImageView);

    m_cropFrameView = ui::View::create();
    m_cropFrameView->setIdentifier("cropFrame");
    m_cropFrameView->layer().borderWidth = 1;
    m_cropFrameView->layer().borderColor = ui::Color::whiteColor();
    // The frame lies over the picture area; with interaction off it does not take the touches
    // meant for what is beneath it.
    m_cropFrameView->setUserInteractionEnabled(false);
    m_editingView->addSubview(m_cropFrameView);

    m_backButton = textButton(backTitle(), "editCancelButton", ui::Color::whiteColor());
    m_backButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { cancelEditing(); });
    m_editingView->addSubview(m_backButton);
    m_confirmButton = textButton(confirmTitle(), "chooseButton", ui::Color::whiteColor());
    m_confirmButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { confirmEditing(); });
    m_editingView->addSubview(m_confirmButton);
}

// Places everything from the current bounds. showStage() and setCropRect() also call it directly,
// so frames are right as soon as they return. Views that this source type did not build are null
// and skipped.
void ImagePickerController::viewWillLayoutSubviews()
{
    ui::Rect bounds = view()->bounds();
    const double width = bounds.width();
    if (m_titleLabel)
        m_titleLabel->setFrame(ui::Rect(80, 20, width - 160, kBarHeight - 20));
    if (m_cancelButton) {
        if (sourceType == SourceType::Camera)
            m_cancelButton->setFrame(ui::Rect(16, bounds.height() - kToolbarHeight, 70, kToolbarHeight));
        else
            m_cancelButton->setFrame(ui::Rect(width - 76, 20, 60, kBarHeight - 20));
    }
    if (m_browsingView) {
        m_browsingView->setFrame(ui::Rect(0, kBarHeight, width, bounds.height() - kBarHeight));
        const double gap = 2;
        // Three columns with two gaps, rounded down so that a row fits the width. At 375 points a
        // tile is 123 wide, and item 4 goes to column 1 of row 1, at x 125 and y 125.
        const double side = std::floor((width - 2 * gap) / 3);
        for (size_t i = 0; i < m_itemButtons.size(); ++i) {
            double x = static_cast<double>(i % 3) * (side + gap);
            double y = static_cast<double>(i / 3) * (side + gap);
            m_itemButtons[i]->setFrame(ui::Rect(x, y, side, side));
        }
    }
    if (m_capturingView) {
        m_capturingView->setFrame(bounds);
        if (m_shutterButton)
            m_shutterButton->setFrame(ui::Rect((width - 70) / 2, bounds.height() - kToolbarHeight + 5, 70, 70));
        if (m_recordButton)
            m_recordButton->setFrame(ui::Rect(width - 90, bounds.height() - kToolbarHeight + 5, 70, 70));
    }
    if (m_editingView) {
        m_editingView->setFrame(bounds);
        ui::Rect area(0, kBarHeight, width, bounds.height() - kBarHeight - kToolbarHeight);
        m_editingArea->setFrame(area);
        // The crop square is as large as the area allows, in its middle, and the picture is shown
        // at the scale that fills it with the crop: at first the square on the picture's shorter
        // side, so a panorama shows its middle filling the square rather than a thin strip.
        if (m_editingImage && m_cropRect.width() > 0) {
            // On a 375 × 667 page the area is 523 high, so the square is 375 wide at y 74. A 1280
            // × 960 photo starts with a 960 crop at x 160: the scale is 375 / 960, about 0.39, and
            // the picture is laid out 500 × 375 at x -62.5, which puts the crop exactly on the
            // square.
            const ui::Size pixels = pixelSize(*m_editingImage);
            const double side = std::min(area.width(), area.height());
            const ui::Rect square((area.width() - side) / 2, (area.height() - side) / 2, side, side);
            const double scale = side / m_cropRect.width();
            m_editingImageView->setFrame(ui::Rect(square.x() - m_cropRect.minX() * scale, square.y() - m_cropRect.minY() * scale,
                pixels.width * scale, pixels.height * scale));
            // The picture lies inside the editing area but the frame lies in the editing view, so
            // the area's origin is added: y 74 becomes 138.
            m_cropFrameView->setFrame(square.offsetBy(area.x(), area.y()));
        }
        m_backButton->setFrame(ui::Rect(16, bounds.height() - kToolbarHeight, 80, kToolbarHeight));
        m_confirmButton->setFrame(ui::Rect(width - 116, bounds.height() - kToolbarHeight, 100, kToolbarHeight));
    }
}

std::string ImagePickerController::confirmTitle() const
{
    return sourceType == SourceType::Camera ? "使用照片" : "选取";
}

// The camera goes back to take another photo and the library goes back to its items, as
// cancelEditing() does.
std::string ImagePickerController::backTitle() const
{
    return sourceType == SourceType::Camera ? "重拍" : "取消";
}

// The one place where the stage changes, so that what is visible and what the guards allow agree.
// It tests each view because only one of the browsing and capturing views is built.
void ImagePickerController::showStage(Stage stage)
{
    m_stage = stage;
    if (m_browsingView)
        m_browsingView->setHidden(stage != Stage::Browsing);
    if (m_capturingView)
        m_capturingView->setHidden(stage != Stage::Capturing);
    if (m_editingView)
        m_editingView->setHidden(stage != Stage::Editing);
    // While editing, the editing step's own buttons are the only way on.
    if (m_cancelButton)
        m_cancelButton->setHidden(stage == Stage::Editing);
    if (m_titleLabel)
        m_titleLabel->setHidden(stage == Stage::Editing);
    if (auto* root = viewIfLoaded())
        root->setNeedsLayout();
    viewWillLayoutSubviews();
}

// Takes pixels of the picture being edited. A rectangle wholly outside it leaves the earlier crop
// in place, so confirmEditing() does not get an empty one from here.
void ImagePickerController::setCropRect(const ui::Rect& rect)
{
    if (!m_editingImage)
        return;
    ui::Rect clamped = clampedCropRect(*m_editingImage, rect);
    if (clamped.width() > 0 && clamped.height() > 0)
        m_cropRect = clamped;
    if (isViewLoaded())
        viewWillLayoutSubviews();
}

void ImagePickerController::beginEditing(ui::ImagePtr image)
{
    m_editingImage = std::move(image);
    // The crop is set before the stage is shown because layout divides by its width. A null
    // picture gets an empty crop, which layout skips, and confirmEditing() then refuses.
    m_cropRect = m_editingImage ? defaultCropRect(*m_editingImage) : ui::Rect();
    // The image view used next exists only once the view has loaded, and pick() or a test may come
    // here first.
    loadViewIfNeeded();
    m_editingImageView->setImage(m_editingImage);
    showStage(Stage::Editing);
}

bool ImagePickerController::chooseItem(size_t index)
{
    loadViewIfNeeded();
    if (m_finished || m_stage != Stage::Browsing || index >= m_offered.size())
        return false;
    const LibraryItem& item = m_offered[index];
    // Movies go straight out, even with editing allowed, since the crop stage handles still
    // pictures only. The item's picture, if it has one, goes along as the original image.
    if (item.mediaType == MediaTypeMovie) {
        MediaInfo info;
        info.mediaType = MediaTypeMovie;
        info.mediaURL = item.movieURL;
        info.originalImage = item.image;
        finish(std::move(info));
        return true;
    }
    if (allowsEditing) {
        beginEditing(item.image);
        return true;
    }
    MediaInfo info;
    info.mediaType = MediaTypeImage;
    info.originalImage = item.image;
    finish(std::move(info));
    return true;
}

// Works like chooseItem() for the camera: the photo goes to the crop stage when editing is allowed
// and straight to finish() otherwise. The stage check stops a second shot while the first is still
// being edited.
bool ImagePickerController::takePicture()
{
    loadViewIfNeeded();
    if (m_finished || sourceType != SourceType::Camera || m_stage != Stage::Capturing || !CaptureDevice::shared().isAvailable())
        return false;
    ui::ImagePtr photo = CaptureDevice::shared().capturePhoto();
    if (allowsEditing) {
        beginEditing(photo);
        return true;
    }
    MediaInfo info;
    info.mediaType = MediaTypeImage;
    info.originalImage = photo;
    finish(std::move(info));
    return true;
}

bool ImagePickerController::confirmEditing()
{
    if (m_finished || m_stage != Stage::Editing || !m_editingImage)
        return false;
    MediaInfo info;
    info.mediaType = MediaTypeImage;
    // The delegate gets the whole picture, the crop in that picture's pixels and the cut-out
    // result. The edited image is null if the picture cannot be decoded, so a receiver should be
    // ready to fall back on the original.
    info.originalImage = m_editingImage;
    info.cropRect = m_cropRect;
    info.editedImage = croppedImage(*m_editingImage, m_cropRect);
    finish(std::move(info));
    return true;
}

// Goes back one stage without finishing, so the user can choose or shoot again. The old crop
// rectangle stays but does no harm: layout and setCropRect() need a picture, and beginEditing()
// sets a new crop with the next one.
bool ImagePickerController::cancelEditing()
{
    if (m_finished || m_stage != Stage::Editing)
        return false;
    m_editingImage.reset();
    m_editingImageView->setImage(nullptr);
    showStage(sourceType == SourceType::Camera ? Stage::Capturing : Stage::Browsing);
    return true;
}

void ImagePickerController::cancel()
{
    if (m_finished)
        return;
    // Set before the delegate is called, so that a cancel or a pick made from inside its answer is
    // ignored.
    m_finished = true;
    core::logLine("image picker: cancelled");
    // The delegate may drop the last outside reference to the picker while answering; this one
    // keeps the object alive until the method returns.
    auto keep = shared_from_this();
    if (auto* answer = m_delegate.get())
        answer->imagePickerControllerDidCancel(*this);
    else
        dismissViewController(true);
}

// Picks a given picture without a tap, whatever stage or source the picker is in. With editing
// allowed it passes through the crop stage and confirms at once, so the delegate gets the default
// centred square, for example 960 × 960 out of 1280 × 960.
void ImagePickerController::pick(ui::ImagePtr image)
{
    if (m_finished || !image)
        return;
    loadViewIfNeeded();
    if (allowsEditing) {
        beginEditing(std::move(image));
        confirmEditing();
        return;
    }
    MediaInfo info;
    info.mediaType = MediaTypeImage;
    info.originalImage = std::move(image);
    finish(std::move(info));
}

// The common end of every pick, whether a movie, a plain picture or an edited one. As in cancel(),
// the flag is set first and a reference is held across the delegate's call; with no delegate the
// picker closes itself and the result is dropped.
void ImagePickerController::finish(MediaInfo info)
{
    if (m_finished)
        return;
    m_finished = true;
    core::logLine(std::string("image picker: picked ") + (info.mediaType == MediaTypeMovie ? "a movie" : "a picture"));
    auto keep = shared_from_this();
    if (auto* answer = m_delegate.get())
        answer->didFinishPickingMediaWithInfo(*this, info);
    else
        dismissViewController(true);
}

}
