/*
 * Lays out the settings menu and routes its taps. viewDidLoad makes the rows from a table of
 * titles and tags, and TouchAllButton reads the tag to clear the cache, ask for a sign-in or push
 * the next screen. The log-out button has its own action, which depends on the stored token.
 * Clearing the cache and logging out both wait for the callback of a sheet.
 */
#include "firna/account/settings/FNSettingVC.h"

#include "firna/account/settings/FNAboutVC.h"
#include "firna/account/settings/FNLogOutRoad.h"
#include "firna/account/settings/FNMessagePushSetVC.h"
#include "firna/account/settings/FNPrivacySetVC.h"
#include "firna/account/settings/FNSettingRow.h"
#include "firna/base/ScreenLinks.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

void FNSettingVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("设置");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));

    const double width = view()->bounds().width();
    double top = FNSettingRow::firstRowTop();
    const std::pair<const char*, int> rows[] = {
        { "清除缓存", 1000 },
        { "消息推送设置", 1001 },
        { "账号与安全", 1002 },
        { "背景图设置", 1003 },
        { "隐私设置", 1004 },
        { "关于我们", 1005 },
    };
    for (const auto& [title, tag] : rows) {
        auto row = FNSettingRow::create(title, tag, ui::Rect(0, top, width, FNSettingRow::Height));
        row->addTarget(this, &FNSettingVC::TouchAllButton, ui::ControlEvent::TouchUpInside);
        view()->addSubview(row);
        if (tag == 1000) {
            // Beside the row rather than inside it, so that the screen dump lists it; it takes no
            // touches, so a tap there still reaches the row.
            CacheSizeLable = ui::Label::create(ui::Rect(width - 40 - 140, top, 140, FNSettingRow::Height));
            CacheSizeLable->setIdentifier("CacheSizeLable");
            CacheSizeLable->setFont(ui::Font::system(14));
            CacheSizeLable->setTextColor(colorWithHexString("#999999"));
            CacheSizeLable->setTextAlignment(ui::TextAlignment::Right);
            CacheSizeLable->setUserInteractionEnabled(false);
            view()->addSubview(CacheSizeLable);
        }
        // The 1-point gap lets the grey background show as a dividing line, and the 10-point gap
        // splits the rows into three groups. Measured from the first row, the rows start at 0, 66,
        // 123, 180, 246 and 303, and `top` ends at 360, which puts the log-out button at 390.
        top += FNSettingRow::Height + (tag == 1000 || tag == 1003 ? 10 : 1);
    }

    loginButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(16, top + 30, width - 32, 50));
    loginButton->setIdentifier("loginButton");
    loginButton->setTitle("退出登录");
    loginButton->setTitleColor(colorWithHexString("#FF3521"));
    loginButton->titleLabel().setFont(ui::Font::system(16, ui::FontWeight::Medium));
    loginButton->setBackgroundColor(ui::Color::whiteColor());
    loginButton->layer().cornerRadius = 25;
    loginButton->addTarget(this, &FNSettingVC::TouchLogOutButton, ui::ControlEvent::TouchUpInside);
    view()->addSubview(loginButton);

    // The label exists here because the loop made it with row 1000; without that row this would be
    // a null pointer.
    CacheSizeLable->setText(getCacheSize());
    if (!hasLoginToken())
        loginButton->setTitle("立即登录");
}

std::string FNSettingVC::getCacheSize()
{
    return ZKTools::convertFileSize(static_cast<int64_t>(ui::ImageCache::shared().diskSize()));
}

// This looks at the token text alone and decides the log-out button's title and action. The rows
// in TouchAllButton go by `LoginStatus`, a separate stored value.
bool FNSettingVC::hasLoginToken()
{
    core::Json token = LPUserDefaults::valueWithKey("LoginToken");
    return !core::textOf(token).empty();
}

// All rows share this action, so a new row needs a tag in viewDidLoad and a case here; an unlisted
// tag does nothing. Tag 1000 is handled in place and leaves before the sign-in check. Tags 1001,
// 1002 and 1004 stop at the sign-in prompt unless `LoginStatus` is truthy, while 1003 and 1005 go
// on for anyone.
void FNSettingVC::TouchAllButton(ui::Button& sender)
{
    const int tag = sender.tag();
    if (tag == 1000)
        return clearCache();
    const bool needsSignIn = tag == 1001 || tag == 1002 || tag == 1004;
    if (needsSignIn && !core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();

    std::shared_ptr<ui::ViewController> next;
    switch (tag) {
    case 1001:
        next = std::make_shared<FNMessagePushSetVC>();
        break;
    case 1002:
        // Account security and the background picture belong to the mine tab's room, above.
        if (auto& make = ScreenLinks::shared().accountSecurity)
            next = make();
        break;
    case 1003:
        if (auto& make = ScreenLinks::shared().backgroundPicture)
            next = make();
        break;
    case 1004:
        next = std::make_shared<FNPrivacySetVC>();
        break;
    case 1005:
        next = std::make_shared<FNAboutVC>();
        break;
    default:
        return;
    }
    // `next` is still null when no maker is registered for 1002 or 1003, and the tap then has no
    // effect.
    auto* navigation = navigationController();
    if (next && navigation)
        navigation->pushViewController(next, true);
}

// The sheet's callback holds the screen weakly, so an open sheet does not keep it alive. The
// clearing works on the shared cache and goes ahead without the screen; just the toast and the
// label need it. The size is read again afterwards, so the label shows what the disk store then
// reports and not an assumed zero.
void FNSettingVC::clearCache()
{
    std::weak_ptr<FNSettingVC> weak = core::weakOf(this);
    auto sheet = FNDropOutLineView::initTitle("清理缓存", "清理缓存会提高运行效率，但图片加载会变慢，你确定要清理缓存？", "确定",
        [weak](const std::string&) {
            // Only the disk store goes: the pictures in memory stay.
            ui::ImageCache::shared().clearDisk(core::whileAlive(weak, [](FNSettingVC& self) {
                self.showToast("缓存已经清空");
                if (self.CacheSizeLable)
                    self.CacheSizeLable->setText(self.getCacheSize());
            }));
        });
    sheet->setViewHeight(FNScaledLength(297));
    sheet->show();
}

// Without a token there is nothing to confirm, so the sign-in entry opens at once. Otherwise the
// log-out runs from the sheet's callback, which captures nothing and so does not depend on this
// screen.
void FNSettingVC::TouchLogOutButton(ui::Button&)
{
    if (!hasLoginToken())
        return FNLogOutRoad::showSignInEntry();
    auto sheet = FNDropOutLineView::initTitle("退出登录", "确定要退出当前账号吗？", "确定",
        [](const std::string&) { FNLogOutRoad::logOutFromSettings(); });
    sheet->show();
}

void FNSettingVC::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
