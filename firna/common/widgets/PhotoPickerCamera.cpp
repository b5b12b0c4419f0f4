/*
 * Runs the system camera and turns its result into a PhotoModel. Photos and recordings both end in
 * offerToManager, which the album picker also uses for videos that are too long; it sends the item
 * to the editor, refuses it with a message, or passes it to the callback. The manager is only
 * asked for its rules here, so adding the item is left to the callback.
 */
#include "firna/common/widgets/PhotoPickerCamera.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/VideoEditorController.h"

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
    // The picker itself is the delegate, so the camera reports back to this object when it
    // finishes or is cancelled.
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
        // A non-empty `videoFile` marks the item as a recording, which brings in the manager's
        // minimum of 3 seconds.
        model.videoFile = info.mediaURL;
        model.videoDuration = recorded.duration;
        model.thumbPhoto = recorded.image;
        model.previewPhoto = recorded.image;
        // The closure holds its own copies of the manager, callback and model, so it does not need
        // this picker once the camera has gone. A photo needs no such wait, as needsEditing is
        // false for anything but a video.
        camera.dismissViewController(true, [manager = m_manager, didTake = m_didTake, model] { offerToManager(*manager, model, didTake); });
        return;
    }
    camera.dismissViewController(true);
    // The cropped picture wins when the crop step produced one; otherwise the original is used.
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
    // This test has to come before canAdd, which also turns down a video that is too long. With a
    // limit of 15, a 40 s video fails canAdd but can still be saved by cutting it.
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
        // The refusal is worked out from the same manager state that canAdd has just judged, so
        // the message matches the reason.
        showLoadingMegOnKeyWindow(manager.refusal(model), 1);
        return;
    }
    if (accept)
        accept(model);
}

}
