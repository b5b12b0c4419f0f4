#include "firna/account/lists/FNMyNotificationController.h"

#include "firna/account/lists/FNNotificationCell.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

int64_t FNMyNotificationController::page() const
{
    return m_pager ? m_pager->page() : 1;
}

void FNMyNotificationController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的消息");
    if (layer_Bg)
        layer_Bg->hidden = true;

    tableview = ui::TableView::create(view()->bounds());
    tableview->setIdentifier("tableview");
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->rowHeight = 120;
    tableview->setTableFooterView(ui::View::create());
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    view()->addSubview(tableview);

    m_pager = NetPager::create(20, [](const NetPager::PageRequest& request, NetResponseHandle done) {
        NetApiManager::commonReuqestWithUrl("userMessage/find", request.params(), NetRequestTypePOST, true,
            [done = std::move(done)](bool success, const core::Json& reply) {
                core::logLine(std::string("userMessage/find: ") + (success ? core::dumpJson(reply) : "failed"));
                done(success, reply);
            });
    });
    m_pager->bindRows(ArrList);
    m_pager->pageLoaded = core::whileAlive(this, [](FNMyNotificationController& self, const core::Json& data) {
        self.model = FNNotificationListModel::fromJson(data);
    });
    m_pager->reloadData = core::whileAlive(this, [](FNMyNotificationController& self) {
        self.setModel(self.model);
        // The mine tab's message dot is off from now on.
        LPUserDefaults::saveValue("0", "showNotificationTips");
    });
    m_pager->showToast = core::whileAlive(this, &FNMyNotificationController::showToast);
    FNListChrome::install(*m_pager, *tableview, core::whileAlive(this, [](FNMyNotificationController& self, LPNoDataView& empty) {
        empty.setFrame(ui::Rect({ 0, 0 }, self.tableview->bounds().size));
    }));

    refresh::RefreshHeader::attach(*tableview, refresh::RefreshHeader::create(core::whileAlive(this, [](FNMyNotificationController& self) {
        self.m_pager->refresh();
    })));
    refresh::RefreshFooter::attach(*tableview, refresh::RefreshFooter::create(core::whileAlive(this, &FNMyNotificationController::getListData)));

    m_pager->refresh();
    ui::Application::shared().setApplicationIconBadgeNumber(0);
}

void FNMyNotificationController::getListData()
{
    if (m_pager)
        m_pager->loadMore();
}

void FNMyNotificationController::setModel(const FNNotificationListModel& newModel)
{
    model = newModel;
    if (tableview)
        tableview->reloadData();
}

void FNMyNotificationController::aggreOrRejectButtonClickEvent(const std::string& messageId, int64_t answer)
{
    core::Json params { { "id", messageId }, { "status", answer } };
    NetApiManager::commonReuqestWithUrl("userMessage/examine", params, NetRequestTypePOST, true,
        core::whileAlive(this, [](FNMyNotificationController& self, bool success, const core::Json& reply) {
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            // From page 1 again, so that the row shows its new state.
            self.m_pager->refresh();
        }));
}

void FNMyNotificationController::pushToChatViewControllerWithUserID(const std::string& userId, const std::string& name)
{
    auto chat = std::make_shared<FNCustomChatViewController>();
    chat->userUid = userId;
    chat->userName = name;
    chat->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void FNMyNotificationController::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}

long FNMyNotificationController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(ArrList.size());
}

std::shared_ptr<ui::TableViewCell> FNMyNotificationController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNNotificationCell>(tableView);
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return cell;
    cell->setModel(ArrList[static_cast<size_t>(indexPath.row)]);
    cell->aggreOrRejectButtonClick = core::whileAlive(this, &FNMyNotificationController::aggreOrRejectButtonClickEvent);
    return cell;
}

void FNMyNotificationController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return;
    const FNNotificationInfoModel& message = ArrList[static_cast<size_t>(indexPath.row)];
    const bool agreedRequest = message.type == 4 && message.status == 2;
    if (!agreedRequest && message.type != 5)
        return;
    const std::string& partner = !message.sendUid.empty() ? message.sendUid : message.friendUid;
    if (partner.empty())
        return;
    pushToChatViewControllerWithUserID(partner, message.name);
}
