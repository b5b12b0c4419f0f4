#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/sdk/chatkit/ConversationList.h"

#include <memory>

// "我的私信": the chat kit's conversation list (no banner, no conversation groups). A one-to-one
// row opens the chat with that user, titled as the row; a group row opens that team's chat. The
// right button " 查看拉黑的用户" opens the block list.
class FNMyPrivateMsgVC : public FNBaseViewController, public chatkit::ConversationListListener {
protected:
    void viewDidLoad() override;

private:
    void conversationSelected(const chatkit::ConversationRow& row) override;
    void TouchRightButton();

    std::shared_ptr<chatkit::ConversationListController> conversationList;
    std::shared_ptr<ui::Button> rightButton;
};
