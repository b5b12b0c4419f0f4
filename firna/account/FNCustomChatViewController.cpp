/*
 * Titles the chat screen with userName, read once on load.
 */
#include "firna/account/FNCustomChatViewController.h"

void FNCustomChatViewController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle(userName);
}
