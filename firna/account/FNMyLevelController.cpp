/*
 * Builds the level screen and fills it from the current user held by ZKTools. viewDidLoad creates
 * the views, copies the held profile into them once, and then asks the server for the level. That
 * reply is logged and changes nothing on the screen.
 */
#include "firna/account/FNMyLevelController.h"
#include "firna/common/DeviceUtils.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "platform/core/Log.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

std::string FNMyLevelController::maskedPhoneText(const std::string& phone)
{
    if (phone.empty())
        return "手机号: --";
    std::string shown = phone;
    // The check keeps replace(3, 4) inside the string: "13912341111" becomes "139****1111", and a
    // seven-digit "1234567" becomes "123****". Shorter texts are shown as they are.
    if (shown.size() >= 7)
        shown.replace(3, 4, "****");
    return "手机号: " + shown;
}

void FNMyLevelController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的等级");
    const double width = view()->bounds().width();
    // The rows below are placed from this one value: the name at +4 and the badge at +34 stand
    // beside the 60-point icon, and the phone line at +76 leaves 16 points under it.
    const double top = DeviceUtils::StatusBarHeight() + 44 + 20;

    userIcon = ui::ImageView::create(ui::Rect(20, top, 60, 60));
    userIcon->setIdentifier("userIcon");
    // Half of the 60-point side makes the icon a circle; the clipping below cuts the picture to
    // that shape.
    userIcon->layer().cornerRadius = 30;
    userIcon->setClipsToBounds(true);
    view()->addSubview(userIcon);
    userName = ui::Label::create(ui::Rect(92, top + 4, width - 112, 24));
    userName->setIdentifier("userName");
    userName->setFont(ui::Font::boldSystem(17));
    view()->addSubview(userName);
    userLevel = ui::Button::create(ui::ButtonType::Custom, ui::Rect(92, top + 34, 80, 20));
    userLevel->setIdentifier("userLevel");
    userLevel->setImage(ui::Image::named("rank"));
    userLevel->setTitleColor(ui::Color::whiteColor());
    userLevel->titleLabel().setFont(ui::Font::system(12));
    userLevel->layer().cornerRadius = 10;
    view()->addSubview(userLevel);
    phoneLabel = ui::Label::create(ui::Rect(20, top + 76, width - 40, 20));
    phoneLabel->setIdentifier("phoneLabel");
    phoneLabel->setTextColor(colorWithHexString("#787C8B"));
    view()->addSubview(phoneLabel);

    auto user = ZKTools::shareInstance().UserInfo();
    // With no user held, a default-constructed profile keeps the lines below working without
    // further null checks.
    FNUserInfoModel profile = user ? *user : FNUserInfoModel {};
    userIcon->setImageWithURL(profile.avatar, ui::Image::named("DefaultAvatar"));
    userName->setText(profile.name);
    userLevel->setTitle(" " + profile.levelName);
    // This colour is the fallback; it stays when levelColor has none for the user's level.
    userLevel->setBackgroundColor(colorWithHexString("#FF3521"));
    if (auto color = ZKTools::shareInstance().levelColor(profile.levelSort))
        userLevel->setBackgroundColor(*color);
    phoneLabel->setText(maskedPhoneText(profile.phone));

    // The callback captures nothing of the screen, so the reply may come after the screen has
    // closed.
    NetApiManager::commonReuqestWithUrl("userLevel/findUserLevel", core::Json::object(), NetRequestTypePOST, false,
        [](bool success, const core::Json& reply) {
            core::log("userLevel/findUserLevel: %s status %lld", success ? "answered" : "failed",
                static_cast<long long>(NetResponseEnvelope::statusOf(reply)));
        });
}
