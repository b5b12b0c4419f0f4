#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/role/FNVideoModels.h"
#include "firna/common/widgets/PhotoPickerManager.h"
#include "firna/common/widgets/PhotoPickerView.h"

#include "platform/core/Model.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// "上传视频" / "编辑视频" (`type` 1 with `defaultModel`): a name, a description and one video.
// A new video goes to the object store as MP4 (converted when it is not one), its cover after
// it; the record follows. Each success closes the form and posts "updateVideoListView".
class FNUploadVideoVC : public FNBaseViewController, public photopicker::PhotoViewDelegate {
public:
    int64_t type = 0;
    FNUserVideoInfoModel defaultModel;

    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
        const std::vector<photopicker::PhotoModel>& photos, const std::vector<photopicker::PhotoModel>& videos, bool isOriginal) override;
    void photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame) override;

    // For tests: the chosen video (at most one) and the cover that goes with it.
    struct TestView {
        const std::vector<photopicker::PhotoModel>& videoArray;
        const ui::ImagePtr& coverImage;
    };
    TestView testView() const { return { videoArray, coverImage }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void TouchSave(ui::Button& sender);
    void TouchDelBtn(ui::Button& sender);
    void makePicker();
    void relayout();
    // The video's file for the upload, on the main queue ("" when it cannot be had).
    void findVideoFile(const photopicker::PhotoModel& video, std::function<void(const std::string& path)> done);
    void uploadVideo(const std::string& path);
    void uploadCover(const std::string& videoUrl);
    void send(const std::string& videoUrl, const std::string& coverUrl);
    void failed();

    FNUserVideoInfoModel model; // the record as loaded for an edit
    bool modelLoaded = false;
    std::vector<photopicker::PhotoModel> videoArray;
    bool picturesChanged = false;
    ui::ImagePtr coverImage; // the cover holder
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TextField> nameField;
    std::shared_ptr<ui::TextView> infoView;
    std::shared_ptr<ui::View> pickerArea;
    std::shared_ptr<photopicker::PhotoView> photoView; // made when the form can take a video
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<ui::Button> deleteButton;
    std::shared_ptr<photopicker::PhotoManager> m_manager;
    FNOwnUploadForm m_form;
    double m_pickerHeight = 0;
};
