/*
 * Lists blocked friends page by page and unblocks them from their rows. viewDidLoad makes the
 * table, describes how pages are fetched and stored, and then asks for the first load. The rows go
 * into ArrList, which the table reads back, and a successful unblock starts the load again.
 */
#include "firna/social/friends/FNMaskListVC.h"

#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/friends/FNMaskListCell.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <cmath>

void FNMaskListVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("拉黑列表");
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().teams.requestuserFriendfindWithParam(request.params(), std::move(done));
    };
    wiring.filters = core::Json { { "block", 1 } };
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    // Decodes the page around the rows; the table itself draws from ArrList.
    wiring.pageLoaded = core::whileAlive(this, [](FNMaskListVC& self, const core::Json& data) { self.model = FNMaskListModel::fromJson(data); });
    loadList(std::move(wiring));
    refreshData();
}

double FNMaskListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // A width of 375 gives 90. Taking off 1e-9 keeps a product a hair above a whole number from
    // rounding up a point.
    return std::ceil(FNScreenWidth() * 0.24 - 1e-9);
}

std::shared_ptr<ui::TableViewCell> FNMaskListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNMaskListCell>(table);
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    // Set together with the row's record, so the uid handed over belongs to the friend shown.
    cell->friendsCancelButtonClick = core::whileAlive(this, &FNMaskListVC::requestuserFriendblockWithFriendUid);
    return cell;
}

void FNMaskListVC::requestuserFriendblockWithFriendUid(const std::string& friendUid)
{
    apiClients().teams.userFriendBlock(core::Json { { "friendUid", friendUid } },
        core::whileAlive(this, [](FNMaskListVC& self, bool success, const core::Json& reply) {
            // A reported problem ends here, leaving the rows as they are.
            if (self.toastRequestProblem(success, reply))
                return;
            const ui::Rect screen = ui::Screen::bounds();
            showCustomToastMessage(*self.view(), NetResponseEnvelope::msgOf(reply),
                ui::Rect((screen.width() - 180) / 2, (screen.height() - 90) / 2, 180, 90));
            self.refreshData();
        }));
}
