/*
 * Shows the user's display videos as a list and opens the upload form from its add button.
 * viewDidLoad hands dataArray and a parser callback to loadOwnList. The table methods then read
 * their rows from dataArray, while `model` holds the last parsed reply.
 */
#include "firna/coach/role/FNDisplayVideoVC.h"

#include "firna/coach/FNFormParts.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/role/FNDisplayVideoCell.h"
#include "firna/coach/role/FNUploadVideoVC.h"
#include "firna/coach/role/FNVideoModels.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/browser/PhotoBrowser.h"
#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/ImageGenerator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

using rolelook::scaled;

void FNDisplayVideoVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // The base setup runs first. The callback keeps the reply in `model`, separately from the rows
    // in dataArray.
    loadOwnList(
        "展示视频", "上传视频", dataArray, api_paths::userVideoFindList, "您未上传展示视频",
        [this](const core::Json& data) { model = FNUserVideoListModel::fromJson(data); }, "updateVideoListView");
}

// The height is a share of the screen width: 0.605333 of 375 comes to about 227.
double FNDisplayVideoVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return scaled(0.605333); }

std::shared_ptr<ui::TableViewCell> FNDisplayVideoVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return ownListCell<FNDisplayVideoCell>(table, dataArray, path);
}

// The form is pushed without any record, and nothing happens when the screen has no navigation
// controller.
void FNDisplayVideoVC::TouchSave(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNUploadVideoVC>(), true);
}
