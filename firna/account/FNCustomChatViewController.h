#pragma once

#include "firna/app/FNBaseViewController.h"

#include <string>

// The one-to-one chat with another user. The opener sets the peer's user id (also the peer's
// messaging id) and name (the screen's title) before pushing it.
//
// For now the screen shows the conversation's title only; the chat itself comes with the chat
// screens of the social area.
class FNCustomChatViewController : public FNBaseViewController {
public:
    std::string userUid;
    std::string userName;

protected:
    void viewDidLoad() override;
};
