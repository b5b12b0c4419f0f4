/*
 * Feeds the table of published courses. Pages come in through takeRows, and the row methods read
 * heights and cells from the same array, so rows and courses share their index. An
 * "updateSerViceListData" notification loads the list again from its first page.
 */
#include "firna/coach/courses/FNMyServiceListVC.h"

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNMyServiceListCell.h"
#include "firna/coach/courses/FNPublishingServiceVC.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

void FNMyServiceListVC::viewDidLoad()
{
    FNServiceTabBase::viewDidLoad();
    m_updateToken = core::NotificationCenter::defaultCenter().addObserver("updateSerViceListData",
        [this](const core::Notification&) { reloadFromFirstPage(); });
}

size_t FNMyServiceListVC::takeRows(const core::Json& list, bool replace)
{
    if (replace)
        dataArray.clear();
    for (auto& course : FNUserServiceInfoModel::arrayFromJson(list))
        dataArray.push_back(std::move(course));
    // The whole count, not what this page added: 20 courses held and a page of 10 give 30.
    return dataArray.size();
}

double FNMyServiceListVC::estimatedRowHeight() const { return std::ceil(0.72533 * ui::Screen::main().width); }

double FNMyServiceListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    return FNMyServiceListCell::rowHeight(dataArray.at(static_cast<size_t>(path.row)));
}

std::shared_ptr<ui::TableViewCell> FNMyServiceListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNMyServiceListCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(dataArray.at(static_cast<size_t>(path.row)));
    cell->editBlock = [](const FNUserServiceInfoModel& course) {
        auto form = std::make_shared<FNPublishingServiceVC>();
        // Type and id are set before the push, so the form has them when it loads; the publish
        // button of FNMyServiceVC pushes the same form without setting either.
        form->type = 1;
        form->serviceId = course.itemId;
        ui::ViewController* top = ui::visibleViewController();
        // The navigation controller is taken from the visible screen; without one the tap does
        // nothing.
        if (auto* navigation = top ? top->navigationController() : nullptr)
            navigation->pushViewController(form, true);
    };
    return cell;
}
