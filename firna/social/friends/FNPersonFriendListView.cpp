/*
 * Shows the signed-in user's friends and carries out block and delete from the rows. initWithFrame
 * builds the views and the pager and then loads; each page fills dataArray, and its total goes
 * into the title. Row taps come back through the cell's callbacks: messages are passed to the
 * host, while block and delete share friendRequest, which reloads the list on success.
 */
#include "firna/social/friends/FNPersonFriendListView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/friends/FNPanelList.h"
#include "firna/social/friends/FNPersonalFriendCell.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

std::shared_ptr<FNPersonFriendListView> FNPersonFriendListView::initWithFrame(ui::Rect frame)
{
    // The constructor alone leaves the panel without subviews or pager; build has to run before
    // refreshData, which uses the pager unchecked.
    auto panel = std::make_shared<FNPersonFriendListView>(frame);
    panel->build();
    panel->refreshData();
    return panel;
}

FNPersonFriendListView::FNPersonFriendListView(ui::Rect frame)
    : ui::View(frame)
{
    setIdentifier("FNPersonFriendListView");
    setBackgroundColor(ui::Color::whiteColor());
}

void FNPersonFriendListView::build()
{
    auto parts = FNBuildPanelList(*this, "我的好友(0)");
    titleLabel = parts.titleLabel;
    tableView = parts.tableView;
    tableView->setDataSource(this);
    tableView->setDelegate(this);

    addButton = ui::Button::create(ui::ButtonType::Custom);
    addButton->setIdentifier("addButton");
    addButton->setTitle("添加好友");
    addButton->setTitleColor(ui::Color::whiteColor());
    addButton->titleLabel().setFont(ui::Font::named("Arial-BoldMT", 14));
    addButton->setBackgroundColor(colorWithHexString("#A0C728"));
    addButton->layer().cornerRadius = 16;
    const ui::Rect title = titleLabel->frame();
    // Centred on the title's height: a title at y 25 and 24 high puts the 32-point button at y 21.
    addButton->setFrame(ui::Rect(bounds().width() - 17 - 86, title.y() + (title.height() - 32) / 2, 86, 32));
    // `addFriends` is looked up at the tap, so the host can set it after the panel is made.
    addButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (addFriends)
            addFriends();
    });
    addSubview(addButton);

    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().teams.requestuserFriendfindWithParam(request.params(), std::move(done));
    };
    wiring.applyRows = FNListKit::rowsInto(dataArray);
    wiring.pageLoaded = core::whileAlive(this, [](FNPersonFriendListView& self, const core::Json& data) {
        self.model = FNFriendsModel::fromJson(data);
        // The title is centred anew because its width changes with the digits of the total.
        FNSetPanelTitle(*self.titleLabel, "我的好友(" + std::to_string(self.model.total) + ")", self.bounds().width());
    });
    // Comes last, since the pager takes over the finished wiring and works on the table made
    // above.
    m_pager = FNListKit::make(*tableView, *this, std::move(wiring));
}

// Reads 1 until build has made the pager.
int64_t FNPersonFriendListView::page() const { return m_pager ? m_pager->page() : 1; }

void FNPersonFriendListView::refreshData() { m_pager->refresh(); }

void FNPersonFriendListView::loadMore() { m_pager->loadMore(); }

std::shared_ptr<ui::TableViewCell> FNPersonFriendListView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNPersonalFriendCell>(table);
    cell->setModel(dataArray.at(static_cast<size_t>(path.row)));
    // The host gets the whole record, while block and delete below need just the uid.
    cell->sixinClick = core::whileAlive(this, [](FNPersonFriendListView& self, const FNFriendInfoModel& friendInfo) {
        if (self.sixinClickEvent)
            self.sixinClickEvent(friendInfo);
    });
    cell->laheiClick = core::whileAlive(this, [](FNPersonFriendListView& self, const FNFriendInfoModel& friendInfo) {
        self.requestuserFriendblockWithFriendUid(friendInfo.friendUid);
    });
    cell->deleteClick = core::whileAlive(this, [](FNPersonFriendListView& self, const FNFriendInfoModel& friendInfo) {
        self.requestuserFriendDeletedWithFriendUid(friendInfo.friendUid);
    });
    return cell;
}

void FNPersonFriendListView::requestuserFriendblockWithFriendUid(const std::string& friendUid)
{
    // The false flag finishes a block directly in the reply's callback.
    friendRequest(api_paths::userFriendBlock, friendUid, false);
}

void FNPersonFriendListView::requestuserFriendDeletedWithFriendUid(const std::string& friendUid)
{
    // The true flag puts the message box and reload of a delete on the main run loop.
    friendRequest(api_paths::userFriendDeleted, friendUid, true);
}

void FNPersonFriendListView::friendRequest(const ApiPath& path, const std::string& friendUid, bool viaMainQueue)
{
    apiClients().teams.send(path, core::Json { { "friendUid", friendUid } },
        core::whileAlive(this, [viaMainQueue](FNPersonFriendListView& self, bool success, const core::Json& reply) {
            // A failed request or a refusal shows its message and returns, so the list is not
            // reloaded.
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return showLoadingMeg(self, *problem, 1);
            // The message is copied out of the reply because a posted closure runs after this
            // callback has returned. It is guarded by whileAlive a second time, as the panel may
            // go away in between.
            auto done = core::whileAlive(&self, [msg = NetResponseEnvelope::msgOf(reply)](FNPersonFriendListView& panel) {
                showCustomToastMessage(panel, msg, ui::Rect((ui::Screen::bounds().width() - 180) / 2, 160, 180, 90));
                panel.refreshData();
            });
            if (viaMainQueue)
                core::RunLoop::main().post(done);
            else
                done();
        }));
}
