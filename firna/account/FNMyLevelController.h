#pragma once

#include "firna/app/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The user's skiing level, opened from the mine tab once a profile has loaded. It shows the
// profile the current-user holder keeps (avatar, nickname, level badge in the level's colour,
// the phone number with its middle digits hidden) and asks for the level progress itself.
//
// For now the screen shows the profile part only; the progress comes with the skiing area.
class FNMyLevelController : public FNBaseViewController {
public:
    std::shared_ptr<ui::ImageView> userIcon;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Button> userLevel;
    std::shared_ptr<ui::Label> phoneLabel;

    // "手机号: 139****1111" (the fourth to seventh digits hidden), or "手机号: --" without a number.
    static std::string maskedPhoneText(const std::string& phone);

protected:
    void viewDidLoad() override;
};
