#pragma once

#include "platform/sdk/picker/ImagePickerController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <functional>

// The avatar's road of the personal data screens: the sheet "拍照" / "从相册中选择" / "取消" over
// the host; "拍照" shows the settings alert ("请进入设置-隐私-相机-中打开相机权限", in the style of
// the screen on top) while the camera is refused, else the camera; both pickers crop, full
// screen, and close after every choice and on cancel. A picked picture (the cropped one when
// there is one) goes to `chosen`. The host keeps the chooser.
class FNAvatarChooser : public picker::ImagePickerControllerDelegate {
public:
    explicit FNAvatarChooser(std::function<void(ui::ImagePtr)> chosen);

    void presentSheet(ui::ViewController& host);
    void takePhoto(ui::ViewController& host);
    void choosePhoto(ui::ViewController& host);

    void didFinishPickingMediaWithInfo(picker::ImagePickerController& imagePicker, const picker::MediaInfo& info) override;
    void imagePickerControllerDidCancel(picker::ImagePickerController& imagePicker) override;

private:
    void presentPicker(ui::ViewController& host, picker::SourceType sourceType);
    std::function<void(ui::ImagePtr)> m_chosen;
};
