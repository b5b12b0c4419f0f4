#pragma once

#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// "设置", opened from the mine tab by anyone, signed in or not. Rows by tag: 1000 clears the
// picture cache (its size in `CacheSizeLable`), 1001 push settings, 1002 account security, 1003
// the home page's background picture, 1004 privacy settings, 1005 about; push settings, account
// security and privacy ask a signed-out user to sign in. `loginButton` logs out after a
// confirmation ("退出登录"), or reads "立即登录" and goes to the sign-in entry without a token.
class FNSettingVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    void TouchAllButton(ui::Button& sender);
    void TouchLogOutButton(ui::Button& sender);
    // The disk size of the picture cache as display text ("0 B", "1.2 MB").
    std::string getCacheSize();
    void clearCache();
    static bool hasLoginToken();
    void showToast(const std::string& text);

    std::shared_ptr<ui::Label> CacheSizeLable;
    std::shared_ptr<ui::Button> loginButton;
};
