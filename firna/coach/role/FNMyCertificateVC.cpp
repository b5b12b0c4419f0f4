/*
 * Lists the user's certificates and opens an empty certificate form from the add button.
 * loadOwnList receives dataArray, from which the table methods take their rows, and a callback
 * that stores the parsed reply in `model`. Editing starts in the cell, not here.
 */
#include "firna/coach/role/FNMyCertificateVC.h"

#include "firna/coach/FNFormParts.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/role/FNCertificateModels.h"
#include "firna/coach/role/FNMyCertificateCell.h"
#include "firna/coach/role/FNUploadCertificateVC.h"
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
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>
#include <cstdio>

using rolelook::scaled;

void FNMyCertificateVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    loadOwnList(
        "我的证书", "上传证书", dataArray, api_paths::userCertFindList, "您未上传证书",
        [this](const core::Json& data) { model = FNUserCertificateListModel::fromJson(data); }, "addNewCertificate");
}

// Must leave room for what FNMyCertificateCell lays out: at a width of 375 the row is about 176
// high, and the picture strip ends at 56 + 90 = 146.
double FNMyCertificateVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return scaled(0.469333); }

std::shared_ptr<ui::TableViewCell> FNMyCertificateVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return ownListCell<FNMyCertificateCell>(table, dataArray, path);
}

// Passes the persona record's id on to the new form, so itemId has to be set before the button is
// tapped.
void FNMyCertificateVC::TouchSave(ui::Button&)
{
    auto form = std::make_shared<FNUploadCertificateVC>();
    form->itemId = itemId;
    if (auto* navigation = navigationController())
        navigation->pushViewController(form, true);
}
