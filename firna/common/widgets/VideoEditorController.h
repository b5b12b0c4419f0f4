#pragma once

#include "firna/common/widgets/PhotoPickerManager.h"

#include "platform/sdk/picker/ImagePickerController.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace photopicker {

// The video editor: a video longer than the longest allowed is cut to its first part of that
// length. "完成" hands the cut video to `didEdit` and closes; "取消" closes without it.
class VideoEditorController : public ui::ViewController {
public:
    VideoEditorController(PhotoModel video, double maximumDuration);

    std::function<void(const PhotoModel& edited)> didEdit;
    // The video as "完成" hands it over.
    PhotoModel editedVideo() const;

protected:
    void viewDidLoad() override;

private:
    PhotoModel m_video;
    double m_maximum;
};

}
