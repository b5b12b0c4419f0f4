/*
 * Builds the add or edit form for a certificate and sends it once its pictures have addresses. In
 * an edit the stored fields fill the form, and picturesChanged records whether the picker has
 * reported a change since then. TouchSave reads that flag: without a change the stored addresses
 * go straight to send, otherwise the pictures are uploaded first and send gets the joined result.
 * Height changes of the picker come back through photoViewUpdateFrame, which stores the height and
 * lays the form out again.
 */
#include "firna/coach/role/FNUploadCertificateVC.h"

#include "firna/coach/FNFormParts.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>
#include <cstdio>

using rolelook::scaled;
using rolelook::W;

void FNUploadCertificateVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const bool edit = type == 1;
    m_pictureHeight = scaled(0.24);
    m_form = FNMakeOwnUploadForm(*this, { "上传证书", "编辑证书", "证书名称", "请输入证书名称", "证书描述", "证书照片", "pictureArea" }, edit,
        m_pictureHeight);
    scrollView = m_form.scrollView;
    nameField = m_form.nameField;
    infoView = m_form.infoView;
    pictureLabel = m_form.areaCaption;
    pictureLabel->setIdentifier("pictureLabel");
    pictureArea = m_form.area;
    saveButton = m_form.saveButton;
    saveButton->addTarget(this, &FNUploadCertificateVC::TouchSave, ui::ControlEvent::TouchUpInside);
    deleteButton = m_form.deleteButton;
    deleteButton->addTarget(this, &FNUploadCertificateVC::TouchDelBtn, ui::ControlEvent::TouchUpInside);
    m_manager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::Photo);
    photoView = photopicker::PhotoView::create({ 0, 0, W() - scaled(0.08), scaled(0.24) }, m_manager);
    photoView->setIdentifier("photoView");
    photoView->spacing = 12;
    photoView->offersCamera = true;
    photoView->setBackgroundColor(ui::Color::whiteColor());
    pictureArea->addSubview(photoView);

    if (edit) {
        pictureUrls = defaultModel.url;
        const auto urls = photopicker::splitUrls(pictureUrls);
        photoView->setNetworkPhotos(urls);
        nameField->setText(defaultModel.certName);
        infoView->setText(defaultModel.certInfo);
        char label[48];
        // The count comes from splitting the stored address string, so three addresses read 3/9.
        // The buffer has room for the text with the longest 64-bit number, and snprintf would cut
        // rather than overrun.
        std::snprintf(label, sizeof label, " 证书照片%ld/9", static_cast<long>(urls.size()));
        pictureLabel->setText(label);
        picturesChanged = false;
    }
    // The delegate is attached after the prefill, so loading the stored pictures cannot reach
    // photoViewChangeComplete and mark an untouched certificate as changed.
    photoView->setDelegate(this);
    photoView->refreshView();
    relayout();
}

void FNUploadCertificateVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
}

void FNUploadCertificateVC::relayout() { FNRelayoutOwnUploadForm(m_form, m_pictureHeight); }

void FNUploadCertificateVC::photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
    const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>&, bool)
{
    // allList is the whole current selection, so it replaces the old one. It may be empty after
    // the last picture is removed; TouchSave then refuses to save.
    pictureArray = allList;
    char label[48];
    std::snprintf(label, sizeof label, "证书照片%ld/9", static_cast<long>(allList.size()));
    pictureLabel->setText(label);
    picturesChanged = true;
}

void FNUploadCertificateVC::photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame)
{
    m_pictureHeight = frame.height();
    relayout();
}

void FNUploadCertificateVC::TouchSave(ui::Button&)
{
    auto stop = [this](const char* toast) { showLoadingMeg(*view(), toast, 1); };
    const bool edit = type == 1;
    // pictureArray is filled only by the picker's change callback and can be empty in an untouched
    // edit. This branch must therefore come before the empty check below, or a mere rename would
    // ask for pictures again.
    if (edit && !picturesChanged) {
        if (nameField->text().empty())
            return stop("请输入证书名称");
        if (infoView->text().empty())
            return stop("请输入证书描述");
        return send(core::Json { { "certName", nameField->text() }, { "certInfo", infoView->text() }, { "id", defaultModel.itemId },
            { "userUid", defaultModel.userUid }, { "url", pictureUrls } });
    }
    if (pictureArray.empty())
        return stop("请先上传证书照片");
    if (nameField->text().empty())
        return stop("请输入证书名称");
    if (infoView->text().empty())
        return stop("请输入证书描述");
    core::Json body { { "certName", nameField->text() }, { "certInfo", infoView->text() } };
    if (edit) {
        body["userUid"] = defaultModel.userUid;
        body["id"] = defaultModel.itemId;
    } else {
        // An add has no record yet, so no id is sent and userUid is taken from itemId.
        body["userUid"] = itemId;
    }
    // New pictures are uploaded in list order; the earlier ones keep their addresses.
    photopicker::uploadChosenPhotos(pictureArray, core::whileAlive(this, [body](FNUploadCertificateVC& self, const std::string& joined) {
        // The name and description were captured when Save was tapped, so typing during the upload
        // does not alter what is sent. The captured body is const here, hence the copy that takes
        // the addresses.
        core::Json withPictures = body;
        withPictures["url"] = joined;
        self.send(std::move(withPictures));
    }));
}

void FNUploadCertificateVC::send(core::Json body)
{
    FNFormSendAndClose(*this, type == 1 ? api_paths::userCertModify : api_paths::userCertInsert, body, "addNewCertificate");
}

void FNUploadCertificateVC::TouchDelBtn(ui::Button&)
{
    FNFormConfirmDelete(*this, "删除证书", "确定要删除证书吗？", api_paths::userCertDeleted, defaultModel.itemId, "addNewCertificate");
}
