/*
 * Loads the market points of one resort and shows them in a table. viewDidLoad builds the table
 * and sends the first request; pulling down sends the same request again. Each good reply replaces
 * ArrList as a whole and reloads the table, and the row count, cells and heights are all read from
 * that array. The resort's name and id come from the opener and must be set before the view loads.
 */
#include "firna/snowmap/FNMarketPointController.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ToolUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/snowmap/FNMarketPointCell.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

void FNMarketPointController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("定位列表");
    tableview = ui::TableView::create(view()->bounds());
    tableview->setIdentifier("tableview");
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    tableview->setTableFooterView(ui::View::create());
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    // The callback does not keep the screen alive, and a pull after the screen has gone does
    // nothing.
    refresh::RefreshHeader::attach(*tableview, refresh::RefreshHeader::create(core::whileAlive(this, &FNMarketPointController::requestMarkerPoints)));
    view()->addSubview(tableview);
    requestMarkerPoints();
}

void FNMarketPointController::requestMarkerPoints()
{
    core::Json params = core::Json::object();
    // An empty id is left out of the request, not sent as an empty value.
    if (!itemId.empty())
        params["id"] = itemId;
    apiClients().maps.markerPointsGetMarkerPointsList(params,
        core::whileAlive(this, [](FNMarketPointController& self, bool success, const core::Json& reply) {
            // Comes before the check for failure, so that the pull-down header stops spinning
            // whichever way the request ends.
            if (auto* header = refresh::RefreshHeader::of(*self.tableview))
                header->endRefreshing();
            // On failure the points from the last good reply stay in the table.
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return showLoadingMeg(*self.view(), *problem, 1);
            self.ArrList = FNMarketPointModel::arrayFromJson(NetResponseEnvelope::dataOf(reply));
            // Must follow each change of ArrList: the table asks for rows by index, and a row
            // count from before the change could point past the end of a shorter array.
            self.tableview->reloadData();
        }));
}

std::shared_ptr<ui::TableViewCell> FNMarketPointController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNMarketPointCell>(table);
    cell->setModel(ArrList[static_cast<size_t>(path.row)]);
    // Row n's locate button answers to the tag n + 1 (the runner's @TAG).
    cell->setLocationTag(static_cast<int>(path.row + 1));
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

double FNMarketPointController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    const auto& point = ArrList[static_cast<size_t>(path.row)];
    // The 75 covers the 50 above the description and the 10 below it in FNMarketPointCell, with 15
    // to spare: text 32 high gives a row of 107, where the cell leaves the description 47.
    return ToolUtils::getLabelHeightWithText(point.descriptionStr, FNScreenWidth() - 38, ui::Font::system(13, ui::FontWeight::Medium)) + 75;
}

std::shared_ptr<ui::View> FNMarketPointController::viewForHeaderInSection(ui::TableView&, long)
{
    // The height of 56 must match heightForHeaderInSection.
    auto header = ui::View::create(ui::Rect(0, 0, FNScreenWidth(), 56));
    header->setBackgroundColor(colorWithHexString("#F2F5F8"));
    auto label = ui::Label::create(ui::Rect(17, 0, FNScreenWidth() - 34, 56));
    label->setIdentifier("resortLabel");
    label->setTextColor(colorWithHexString("#1D253D"));
    label->setFont(ui::Font::named("Arial-BoldMT", 16));
    label->setText("雪场: " + name);
    header->addSubview(label);
    return header;
}

void FNMarketPointController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    // A tap on the row just clears the selection; the map opens from the locate button.
    table.deselectRowAtIndexPath(path, true);
}
