/*
 * Lists a user's fans or follows page by page. The screen supplies the request, its filters and
 * the row array, and the shared paging code fetches pages and fills the array the table reads
 * from. The title and filters are built once at load, so the user, name and type must be set
 * before the view loads.
 */
#include "firna/social/friends/FNFanFollowListVC.h"

#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/social/friends/FNFanFollowListCell.h"
#include "platform/core/WhileAlive.h"

#include <nlohmann/json.hpp>

#include <cmath>

void FNFanFollowListVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle(name + (type == 1 ? "的粉丝" : "的关注"));
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::SingleLine;
    core::Json filters = { { "userUid", userUid } };
    // Only the fans list sends a type; for follows the key is left out altogether.
    if (type == 1)
        filters["type"] = 1;
    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().teams.userPublicityFindList(request.params(), std::move(done));
    };
    wiring.filters = filters;
    wiring.applyRows = FNListKit::rowsInto(dataArray);
    wiring.pageLoaded = core::whileAlive(this, [](FNFanFollowListVC& self, const core::Json& data) { self.model = FNFollowListModel::fromJson(data); });
    loadList(std::move(wiring));
    // The first page can be asked for only after loadList has taken the wiring.
    refreshData();
}

double FNFanFollowListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // The tiny subtraction keeps a product that should be whole, but lands just above it in
    // floating point, from rounding up a point. A width of 375 gives 90, 390 gives 94.
    return std::ceil(FNScreenWidth() * 0.24 - 1e-9);
}

std::shared_ptr<ui::TableViewCell> FNFanFollowListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNFanFollowListCell>(table);
    // Any type but 1 makes the cell ignore taps on its button.
    cell->setType(0);
    cell->setModel(dataArray.at(static_cast<size_t>(path.row)));
    return cell;
}
