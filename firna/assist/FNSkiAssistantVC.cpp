/*
 * Shows talent posts as rows and opens a tapped one: the pager's wiring fills ArrList, the cells
 * are filled from it, and a tap hands the same post on to the details screen.
 */
#include "firna/assist/FNSkiAssistantVC.h"

#include "firna/assist/FNSkiAssistantCell.h"
#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNSkiingPersonalDetailsVC.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/FNTextFit.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPictureStrip.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "platform/core/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VisibleViewController.h"

#include <sstream>

void FNOpenTalentPost(ui::ViewController& from, const FNCoachTalentInfoModel& post)
{
    auto details = std::make_shared<FNTheContentPostDetailsVC>();
    details->type = 1;
    details->tmodel = post;
    // The post is set before the push, so the details have it by the time they appear; without a
    // navigation stack nothing opens.
    if (auto* navigation = from.navigationController())
        navigation->pushViewController(details, true);
}

void FNSkiAssistantVC::bindPager(FNListKit::Wiring& wiring)
{
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    // Holds a bare `this`, so the wiring must not call it once the screen is gone.
    wiring.pageLoaded = [this](const core::Json& data) { model = FNCoachTalentListModel::fromJson(data); };
}

std::shared_ptr<ui::TableViewCell> FNSkiAssistantVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNSkiAssistantCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    return cell;
}

void FNSkiAssistantVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // A row past the end opens nothing: with 10 posts, row 10 fails the test. A negative row fails
    // too, as the cast makes it huge.
    if (static_cast<size_t>(path.row) < ArrList.size())
        FNOpenTalentPost(*this, ArrList[static_cast<size_t>(path.row)]);
}
