/*
 * Shows the user's messages as a paged table and turns taps into an answer to a friend request or
 * into a chat. The pager set up by loadPages fills ArrList, which the row count, the cells and the
 * selection all read by index. A cell's button comes back here with the message id and the answer;
 * once the server accepts it, the pager starts again from page 1 instead of the row being changed
 * locally.
 */
#include "firna/account/lists/FNMyNotificationController.h"

#include "firna/account/lists/FNNotificationCell.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

void FNMyNotificationController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的消息");
    if (layer_Bg)
        layer_Bg->hidden = true;
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    tableview->rowHeight = 120;
    // The page callback is wrapped in whileAlive because a reply can arrive after the screen was
    // closed.
    loadPages(ArrList, &ApiClients::account,
        Pages {
            .path = api_paths::userMessageFind,
            .pageLoaded = core::whileAlive(this, [](FNMyNotificationController& self, const core::Json& data) {
                self.model = FNNotificationListModel::fromJson(data);
            }),
            // The mine tab's message dot is off from now on.
            .shown = [] { LPUserDefaults::saveValue("0", "showNotificationTips"); },
            .emptyLook = {},
        });
    ui::Application::shared().setApplicationIconBadgeNumber(0);
}

void FNMyNotificationController::aggreOrRejectButtonClickEvent(const std::string& messageId, int64_t answer)
{
    core::Json params { { "id", messageId }, { "status", answer } };
    apiClients().account.userMessageExamine(params,
        core::whileAlive(this, [](FNMyNotificationController& self, bool success, const core::Json& reply) {
            // There are two separate ways to fail: no usable answer, explained by failureText, or
            // an answer whose status is not 200, explained by the server's own message. Neither
            // touches ArrList, so the request stays open in its row and can be answered again.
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
    // An index outside ArrList returns the cell without a model or handler being set here, which
    // keeps the lookup below within the vector.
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
    // Only two kinds of message open a chat: type 4 once its status is 2, and type 5 with any
    // status. A type 4 row with status 0 or 1 is just deselected.
    const bool agreedRequest = message.type == 4 && message.status == 2;
    if (!agreedRequest && message.type != 5)
        return;
    // sendUid wins and friendUid is the fallback; with both empty there is nobody to chat with.
    // The reference points into ArrList, so the list must not change before the push below.
    const std::string& partner = !message.sendUid.empty() ? message.sendUid : message.friendUid;
    if (partner.empty())
        return;
    pushToChatViewControllerWithUserID(partner, message.name);
}
