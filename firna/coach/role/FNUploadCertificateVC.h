#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/role/FNCertificateModels.h"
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

// "上传证书" / "编辑证书" (`type` 1 with `defaultModel`): a name, a description and up to nine
// pictures. The pictures go to the object store, the certificate to the server; each success
// closes the form and posts "addNewCertificate".
class FNUploadCertificateVC : public FNBaseViewController, public photopicker::PhotoViewDelegate {
public:
    int64_t type = 0;
    int64_t itemId = 0; // the persona record's id, for an add
    FNUserCertificateInfoModel defaultModel;

    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
        const std::vector<photopicker::PhotoModel>& photos, const std::vector<photopicker::PhotoModel>& videos, bool isOriginal) override;
    void photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void TouchSave(ui::Button& sender);
    void TouchDelBtn(ui::Button& sender);
    void send(core::Json body);
    void relayout();

    std::string pictureUrls; // the edited certificate's addresses at load
    std::vector<photopicker::PhotoModel> pictureArray;
    bool picturesChanged = false;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TextField> nameField;
    std::shared_ptr<ui::TextView> infoView;
    std::shared_ptr<ui::Label> pictureLabel;
    std::shared_ptr<ui::View> pictureArea;
    std::shared_ptr<photopicker::PhotoView> photoView;
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<ui::Button> deleteButton;
    std::shared_ptr<photopicker::PhotoManager> m_manager;
    FNOwnUploadForm m_form;
    double m_pictureHeight = 0;
};
