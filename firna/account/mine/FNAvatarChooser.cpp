/*
 * Lets the user take or pick a picture and hands the result to a callback. The sheet's actions
 * lead to takePhoto or choosePhoto, and both end in presentPicker, which makes this object the
 * picker's delegate. The picker then reports back through one of the two delegate methods, each of
 * which closes it.
 */
#include "firna/account/mine/FNAvatarChooser.h"

#include "firna/common/ViewToast.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/VisibleViewController.h"

FNAvatarChooser::FNAvatarChooser(std::function<void(ui::ImagePtr)> chosen)
    : m_chosen(std::move(chosen))
{
}

void FNAvatarChooser::presentSheet(ui::ViewController& host)
{
    auto sheet = ui::AlertController::create("", "", ui::AlertControllerStyle::ActionSheet);
    // The actions capture this directly but are guarded by the host's lifetime. That holds only if
    // the host keeps its chooser for as long as it lives.
    sheet->addAction(ui::AlertAction::create("拍照", ui::AlertActionStyle::Default,
        core::whileAlive(&host, [this](ui::ViewController& screen, ui::AlertAction&) { takePhoto(screen); })));
    sheet->addAction(ui::AlertAction::create("从相册中选择", ui::AlertActionStyle::Default,
        core::whileAlive(&host, [this](ui::ViewController& screen, ui::AlertAction&) { choosePhoto(screen); })));
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
    host.presentViewController(sheet, true);
}

void FNAvatarChooser::takePhoto(ui::ViewController& host)
{
    auto status = picker::CaptureDevice::shared().authorizationStatusForVideo();
    // Only a restricted or denied camera stops here. Any other status, including that of a user
    // who was not asked yet, goes on to the camera picker.
    if (status == picker::AuthorizationStatus::Restricted || status == picker::AuthorizationStatus::Denied) {
        auto alert = ui::AlertController::create("请进入设置-隐私-相机-中打开相机权限", "", ui::AlertControllerStyle::Alert);
        alert->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
        alert->addAction(ui::AlertAction::create("确认", ui::AlertActionStyle::Default, [](ui::AlertAction&) {
            ui::Application::shared().openURL(ui::Application::OpenSettingsURLString);
        }));
        // Without a visible screen the alert keeps its default style.
        if (auto* top = ui::visibleViewController())
            alert->setOverrideUserInterfaceStyle(top->userInterfaceStyle());
        host.presentViewController(alert, true);
        return;
    }
    presentPicker(host, picker::SourceType::Camera);
}

void FNAvatarChooser::choosePhoto(ui::ViewController& host)
{
    presentPicker(host, picker::SourceType::PhotoLibrary);
}

void FNAvatarChooser::presentPicker(ui::ViewController& host, picker::SourceType sourceType)
{
    auto imagePicker = picker::ImagePickerController::create();
    imagePicker->sourceType = sourceType;
    // Editing is what can supply the editedImage preferred in didFinishPickingMediaWithInfo.
    imagePicker->allowsEditing = true;
    imagePicker->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    imagePicker->setDelegate(this);
    host.presentViewController(imagePicker, true);
}

void FNAvatarChooser::didFinishPickingMediaWithInfo(picker::ImagePickerController& imagePicker, const picker::MediaInfo& info)
{
    // Closing comes before the checks, so the picker also goes away when the choice is not a
    // picture or is too large.
    imagePicker.dismissViewController(true);
    if (info.mediaType != picker::MediaTypeImage)
        return;
    ui::ImagePtr picture = info.editedImage ? info.editedImage : info.originalImage;
    if (picture && picture->exceedsPictureLimit()) {
        // The message goes to the key window because the picker is closing and the chooser has no
        // view of its own.
        showLoadingMegOnKeyWindow("图片太大，请选择较小的图片", 1);
        return;
    }
    // With neither an edited nor an original image, picture is null and the callback is not run.
    if (picture && m_chosen)
        m_chosen(picture);
}

void FNAvatarChooser::imagePickerControllerDidCancel(picker::ImagePickerController& imagePicker)
{
    imagePicker.dismissViewController(true);
}
