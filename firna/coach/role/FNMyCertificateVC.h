#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNOwnList.h"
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

class NetPager;
enum class NetPagerFooterState;

// One certificate of a coach or talent: its name, description and pictures.
struct FNUserCertificateInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string certName;
    std::string url; // picture addresses joined by ","
    std::string certInfo;
    FN_MODEL_DECLARE(FNUserCertificateInfoModel)
};

struct FNUserCertificateListModel {
    int64_t pages = 0;
    int64_t size = 0;
    std::vector<FNUserCertificateInfoModel> list;
    FN_MODEL_DECLARE(FNUserCertificateListModel)
};

// A certificate row: its name above a sideways strip of its pictures, and an edit button.
class FNMyCertificateCell : public FNBaseViewCell {
public:
    FNUserCertificateInfoModel model;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::ScrollView> pictureStrip;
    std::shared_ptr<ui::Button> editButton;
    void setModel(const FNUserCertificateInfoModel& certificate);
    void TouchEditButton(ui::Button& sender);
    void awakeFromNib() override;
    void layoutSubviews() override;
};

// "我的证书": the coach's or talent's certificates, twenty a page; the add button opens an empty
// certificate form, a row's edit button the form of that certificate; "addNewCertificate"
// reloads from page 1.
class FNMyCertificateVC : public FNOwnListScreen {
public:
    int64_t itemId = 0; // the persona record's id
    std::vector<FNUserCertificateInfoModel> dataArray;
    FNUserCertificateListModel model;
    void TouchSave(ui::Button& sender) override;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;
};

// "上传证书" / "编辑证书" (`type` 1 with `defaultModel`): a name, a description and up to nine
// pictures. The pictures go to the object store, the certificate to the server; each success
// closes the form and posts "addNewCertificate".
class FNUploadCertificateVC : public FNBaseViewController, public photopicker::PhotoViewDelegate {
public:
    int64_t type = 0;
    int64_t itemId = 0; // the persona record's id, for an add
    FNUserCertificateInfoModel defaultModel;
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

    void TouchSave(ui::Button& sender);
    void TouchDelBtn(ui::Button& sender);

    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
        const std::vector<photopicker::PhotoModel>& photos, const std::vector<photopicker::PhotoModel>& videos, bool isOriginal) override;
    void photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void send(core::Json body);
    void relayout();
    std::shared_ptr<photopicker::PhotoManager> m_manager;
    FNOwnUploadForm m_form;
    double m_pictureHeight = 0;
};
