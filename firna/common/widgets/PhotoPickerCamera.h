#pragma once

#include "firna/common/widgets/PhotoPickerManager.h"

#include "platform/sdk/picker/ImagePickerController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace photopicker {

// The camera for a photo or, when the manager allows videos, a recording. With a square-cropping
// manager a photo goes through the camera's crop step. What was taken comes back as an item for
// the manager (nothing is added to it here); a recording longer than the manager allows goes to
// the video editor first, and an item the manager would refuse anyway is dropped. The caller
// keeps the picker alive while the camera is up.
class CameraPicker : public picker::ImagePickerControllerDelegate {
public:
    CameraPicker(std::shared_ptr<PhotoManager> manager, std::function<void(const PhotoModel&)> didTake);

    void present(ui::ViewController& from);

    void didFinishPickingMediaWithInfo(picker::ImagePickerController& camera, const picker::MediaInfo& info) override;
    void imagePickerControllerDidCancel(picker::ImagePickerController& camera) override;

private:
    void take(const PhotoModel& model);

    std::shared_ptr<PhotoManager> m_manager;
    std::function<void(const PhotoModel&)> m_didTake;
};

// Offers `model` to the manager's rules from the screen on top: an item that needs cutting
// goes to the editor (then to `accept`), one that fits goes to `accept` at once, any other is
// dropped with a log line.
void offerToManager(const PhotoManager& manager, const PhotoModel& model, std::function<void(const PhotoModel&)> accept);

}
