#include "firna/common/widgets/PhotoPickerCamera.h"
#include "firna/common/ViewToast.h"

#include "platform/core/Log.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

namespace photopicker {

CameraPicker::CameraPicker(std::shared_ptr<PhotoManager> manager, std::function<void(const PhotoModel&)> didTake)
    : m_manager(std::move(manager))
    , m_didTake(std::move(didTake))
{
}

void CameraPicker::present(ui::ViewController& from)
{
    auto camera = picker::ImagePickerController::create();
    camera->sourceType = picker::SourceType::Camera;
    camera->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    camera->allowsEditing = m_manager->cropsSquare;
    camera->setDelegate(this);
    if (m_manager->type() != SelectType::Photo)
        camera->mediaTypes = { picker::MediaTypeImage, picker::MediaTypeMovie };
    from.presentViewController(camera, true);
}

void CameraPicker::didFinishPickingMediaWithInfo(picker::ImagePickerController& camera, const picker::MediaInfo& info)
{
    if (info.mediaType == picker::MediaTypeMovie && !info.mediaURL.empty()) {
        // A recording: the camera's own file, its first picture and its length. It is offered
        // once the camera has gone, so that a recording too long can open the editor.
        const auto recorded = picker::PhotoLibrary::videoItem(info.mediaURL, "");
        PhotoModel model;
        model.type = PhotoModel::Type::Video;
        model.videoFile = info.mediaURL;
        model.videoDuration = recorded.duration;
        model.thumbPhoto = recorded.image;
        model.previewPhoto = recorded.image;
        camera.dismissViewController(true, [manager = m_manager, didTake = m_didTake, model] { offerToManager(*manager, model, didTake); });
        return;
    }
    camera.dismissViewController(true);
    ui::ImagePtr picture = info.editedImage ? info.editedImage : info.originalImage;
    if (info.mediaType != picker::MediaTypeImage || !picture)
        return;
    if (picture->exceedsPictureLimit()) {
        showLoadingMegOnKeyWindow("图片太大，请选择较小的图片", 1);
        return;
    }
    PhotoModel model;
    model.type = PhotoModel::Type::Photo;
    model.thumbPhoto = picture;
    model.previewPhoto = picture;
    take(model);
}

void CameraPicker::imagePickerControllerDidCancel(picker::ImagePickerController& camera)
{
    camera.dismissViewController(true);
}

void CameraPicker::take(const PhotoModel& model)
{
    offerToManager(*m_manager, model, m_didTake);
}

void offerToManager(const PhotoManager& manager, const PhotoModel& model, std::function<void(const PhotoModel&)> accept)
{
    if (manager.needsEditing(model)) {
        ui::ViewController* top = ui::visibleViewController();
        if (!top)
            return;
        auto editor = std::make_shared<VideoEditorController>(model, manager.videoMaximumDuration);
        editor->didEdit = std::move(accept);
        editor->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
        top->presentViewController(editor, true);
        return;
    }
    if (!manager.canAdd(model)) {
        core::log("picker: item not taken (%s of %.1f s does not fit the choice)", model.isVideo() ? "video" : "picture", model.playedDuration());
        showLoadingMegOnKeyWindow(manager.refusal(model), 1);
        return;
    }
    if (accept)
        accept(model);
}

VideoEditorController::VideoEditorController(PhotoModel video, double maximumDuration)
    : m_video(std::move(video))
    , m_maximum(maximumDuration)
{
}

PhotoModel VideoEditorController::editedVideo() const
{
    PhotoModel edited = m_video;
    if (m_maximum > 0 && edited.videoDuration > m_maximum)
        edited.videoClipDuration = m_maximum;
    return edited;
}

void VideoEditorController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    const double width = ui::Screen::main().width;

    auto title = ui::Label::create(ui::Rect(0, 30, width, 30));
    title->setText("编辑视频");
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(title);

    auto note = ui::Label::create(ui::Rect(15, 80, width - 30, 44));
    const long seconds = std::lround(m_maximum);
    note->setText("视频最长" + std::to_string(seconds) + "秒，将保留前" + std::to_string(seconds) + "秒");
    note->setTextColor(ui::Color::whiteColor());
    note->setNumberOfLines(0);
    note->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(note);

    auto preview = ui::ImageView::create(ui::Rect(15, 140, width - 30, width - 30));
    preview->setImage(m_video.thumbPhoto);
    view()->addSubview(preview);

    auto cancel = ui::Button::create(ui::ButtonType::Custom, ui::Rect(10, 24, 60, 36));
    cancel->setIdentifier("videoEditorCancel");
    cancel->setTitle("取消");
    cancel->setTitleColor(ui::Color::whiteColor());
    cancel->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismissViewController(true); });
    view()->addSubview(cancel);

    auto done = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width - 70, 24, 60, 36));
    done->setIdentifier("videoEditorDone");
    done->setTitle("完成");
    done->setTitleColor(ui::Color::whiteColor());
    done->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        auto keep = shared_from_this();
        auto handler = didEdit;
        const PhotoModel edited = editedVideo();
        dismissViewController(true);
        if (handler)
            handler(edited);
    });
    view()->addSubview(done);
}

}
