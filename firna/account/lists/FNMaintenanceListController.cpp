/*
 * Lists the maintenance requests as a table of self-sizing cards. viewDidLoad makes the table and
 * hands ArrList to loadPages with the path and the look of the empty list; the table then asks
 * this screen for its rows, which come from ArrList alone.
 */
#include "firna/account/lists/FNMaintenanceListController.h"

#include "firna/account/lists/FNMaintenanceListCell.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/widgets/FNListKit.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

void FNMaintenanceListController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("历史维保记录");
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    // Each row is as tall as its card (the cell measures it).
    tableview->rowHeight = ui::AutomaticDimension;
    // Only an estimate; the real height comes from the cell's fittingHeight.
    tableview->estimatedRowHeight = 247;
    loadPages(ArrList, &ApiClients::account,
        Pages {
            .path = api_paths::maintenanceFind,
            .pageLoaded = core::whileAlive(this, [](FNMaintenanceListController& self, const core::Json& data) {
                // Keeps the page as received and leaves ArrList alone. The screen arrives as self
                // through whileAlive, so the lambda captures nothing.
                self.model = FNMaintenanceListModel::fromJson(data);
            }),
            .shown = {},
            .emptyLook = [](LPNoDataView& empty) {
                empty.image(ui::Image::named("weibaojilu"), std::string("暂无维保记录"));
                empty.label->setFont(ui::Font::system(15, ui::FontWeight::Medium));
                empty.label->setTextColor(colorWithHexString("#1D253D"));
            },
        });
}

long FNMaintenanceListController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(ArrList.size());
}

std::shared_ptr<ui::TableViewCell> FNMaintenanceListController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNMaintenanceListCell>(tableView);
    // An index outside the list gets a cell that is not filled, instead of a read past the end of
    // ArrList.
    if (indexPath.row >= 0 && indexPath.row < static_cast<long>(ArrList.size()))
        cell->setModel(ArrList[static_cast<size_t>(indexPath.row)]);
    return cell;
}
