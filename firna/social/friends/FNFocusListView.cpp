/*
 * Shows the signed-in user's follows in a panel and lets each be dropped or taken up again. A tap
 * first flips the id in a local set and then asks the server; if the server refuses, the same flip
 * is made again and the table redrawn. Cells take their button state from that set, so a change
 * survives scrolling and reloading.
 */
#include "firna/social/friends/FNFocusListView.h"

#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/friends/FNFanFollowListCell.h"
#include "firna/social/friends/FNPanelList.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

// The panel is built after make_shared rather than in the constructor, because its callbacks watch
// the lifetime of an object that a shared pointer already owns. The refresh comes last since it
// uses the pager that build creates.
std::shared_ptr<FNFocusListView> FNFocusListView::initWithFrame(ui::Rect frame)
{
    auto panel = std::make_shared<FNFocusListView>(frame);
    panel->build();
    panel->refreshData();
    return panel;
}

FNFocusListView::FNFocusListView(ui::Rect frame)
    : ui::View(frame)
{
    setIdentifier("FNFocusListView");
    setBackgroundColor(ui::Color::whiteColor());
}

void FNFocusListView::build()
{
    auto parts = FNBuildPanelList(*this, "我的关注(0)");
    titleLabel = parts.titleLabel;
    tableView = parts.tableView;
    tableView->setDataSource(this);
    tableView->setDelegate(this);

    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().teams.userPublicityFindList(request.params(), std::move(done));
    };
    wiring.filters = core::Json { { "userUid", "" } };
    wiring.applyRows = FNListKit::rowsInto(dataArray);
    wiring.pageLoaded = core::whileAlive(this, [](FNFocusListView& self, const core::Json& data) {
        self.model = FNFollowListModel::fromJson(data);
        // An empty list leaves the title as it was, which is the zero count if nothing has loaded
        // yet.
        if (!self.model.list.empty())
            FNSetPanelTitle(*self.titleLabel, "我的关注(" + self.model.total + ")", self.bounds().width());
    });
    m_pager = FNListKit::make(*tableView, *this, std::move(wiring));
}

// Before the pager exists the first page is reported.
int64_t FNFocusListView::page() const { return m_pager ? m_pager->page() : 1; }

void FNFocusListView::refreshData() { m_pager->refresh(); }

void FNFocusListView::loadMore() { m_pager->loadMore(); }

std::shared_ptr<ui::TableViewCell> FNFocusListView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNFanFollowListCell>(table);
    const auto& row = dataArray.at(static_cast<size_t>(path.row));
    cell->setType(1);
    cell->setModel(row);
    // This must follow setModel, which marks each row as followed; otherwise a dropped person
    // would look followed again when the row is redrawn.
    cell->setFollowing(isFollowing(row.publicityUid));
    cell->fansFollowSelect = core::whileAlive(this, [](FNFocusListView& self, const std::string& publicityUid) {
        self.flip(publicityUid);
        self.requestuserPublicityWithPublicityUid(publicityUid);
    });
    return cell;
}

void FNFocusListView::flip(const std::string& publicityUid)
{
    // erase returns 0 when the id is absent, so this toggles: the first tap adds the id (not
    // followed), the second removes it (followed).
    if (!m_unfollowed.erase(publicityUid))
        m_unfollowed.insert(publicityUid);
}

// Follow and unfollow send the same request with only the person's id; the caller must already
// have flipped the local state, since the failure path flips it back.
void FNFocusListView::requestuserPublicityWithPublicityUid(const std::string& publicityUid)
{
    apiClients().teams.requestuserPublicitypublicityWithParam(core::Json { { "publicityUid", publicityUid } },
        core::whileAlive(this, [publicityUid](FNFocusListView& self, bool success, const core::Json& reply) {
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply)) {
                // The switch did not happen: the button says so again.
                self.flip(publicityUid);
                // The tapped cell still shows the refused state, and reloading makes it read the
                // restored one from the set.
                self.tableView->reloadData();
                return showLoadingMeg(self, *problem, 1);
            }
            // The toast is 180 points wide and centred: on a 375-point screen its left edge is at
            // 97.5.
            showCustomToastMessage(self, NetResponseEnvelope::msgOf(reply), ui::Rect((ui::Screen::bounds().width() - 180) / 2, 160, 180, 90));
        }));
}
