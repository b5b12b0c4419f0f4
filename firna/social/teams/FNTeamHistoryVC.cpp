/*
 * Shows past teams in a paged table. viewDidLoad() gives the list kit its hooks for fetching a
 * page, storing rows in ArrList, keeping the decoded page and loading more, then asks for a
 * refresh. The table callbacks read ArrList, and a tap on a row pushes that team's group chat.
 */
#include "firna/social/teams/FNTeamHistoryVC.h"

#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/social/chat/FNGroupChatController.h"
#include "firna/social/teams/FNTeamHistoryCell.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"

void FNTeamHistoryVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("历史消息");
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().teams.requestuserInviteTeamfindWithParam(request.params(), std::move(done));
    };
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    // The guard drops a page that arrives after the screen has gone.
    wiring.pageLoaded = core::whileAlive(this, [](FNTeamHistoryVC& self, const core::Json& data) { self.model = FNTeamHistoryModel::fromJson(data); });
    wiring.loadMore = core::whileAlive(this, &FNTeamHistoryVC::requestuserInviteTeamfindWithParam);
    // The hooks must be handed over before refreshData(), which relies on them to fetch and store
    // rows.
    loadList(std::move(wiring));
    refreshData();
}

void FNTeamHistoryVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The screens below may hide the bar; this one has a title and a back button.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

void FNTeamHistoryVC::requestuserInviteTeamfindWithParam() { m_pager->loadMore(); }

double FNTeamHistoryVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNScaledLength(90);
}

std::shared_ptr<ui::TableViewCell> FNTeamHistoryVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNTeamHistoryCell>(table);
    // at() throws on a row beyond ArrList instead of reading past its end, so the row count and
    // the list must stay in step.
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    return cell;
}

void FNTeamHistoryVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto& row = ArrList.at(static_cast<size_t>(path.row));
    auto chat = std::make_shared<FNGroupChatController>();
    chat->userName = row.teamCode;
    // For a group chat this field carries the chat group's id, not the id in the row's own
    // userUid.
    chat->userUid = row.imCode;
    chat->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}
