/*
 * Shows the logo and installed version, opens the agreement pages and runs the version check. The
 * agreement rows share TouchAllButton, which turns a tag into a page type. The check goes from
 * versionUpdateAction through the server's reply to setVModel, which stores the version record
 * before it compares, then opens the store page or shows a toast.
 */
#include "firna/account/settings/FNAboutVC.h"

#include "firna/account/settings/FNSettingRow.h"
#include "firna/account/settings/LPBoolAdwepVC.h"
#include "firna/base/FNAppVersionCheck.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DataTimeTool.h"
#include "firna/common/ToolUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

void FNAboutVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("关于我们");
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));
    const double width = view()->bounds().width();
    double top = FNSettingRow::firstRowTop() + 20;

    auto logo = ui::ImageView::create(ui::Rect((width - 80) / 2, top, 80, 80));
    logo->setIdentifier("logoImageView");
    logo->setImage(ui::Image::named("about_logo"));
    logo->layer().cornerRadius = 16;
    logo->setClipsToBounds(true);
    view()->addSubview(logo);
    top += 80 + 12;

    versionLabel = ui::Label::create(ui::Rect(0, top, width, 20));
    versionLabel->setIdentifier("versionLabel");
    versionLabel->setFont(ui::Font::system(14));
    versionLabel->setTextColor(colorWithHexString("#787C8B"));
    versionLabel->setTextAlignment(ui::TextAlignment::Center);
    versionLabel->setText("霜岭滑雪" + ToolUtils::installedVersion() + "(" + std::to_string(DataTimeTool::getCurrentYear()) + ")");
    view()->addSubview(versionLabel);
    top += 20 + 30;

    // The check is bound directly: the rows' handler takes no action for its tag.
    auto check = FNSettingRow::create("检查更新", 1000, ui::Rect(0, top, width, FNSettingRow::Height));
    check->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { versionUpdateAction(); });
    view()->addSubview(check);
    top += FNSettingRow::Height + 1;

    const std::pair<const char*, int> rows[] = { { "用户协议", 1001 }, { "隐私政策", 1002 }, { "社区规范", 1003 } };
    for (const auto& [title, tag] : rows) {
        auto row = FNSettingRow::create(title, tag, ui::Rect(0, top, width, FNSettingRow::Height));
        row->addTarget(this, &FNAboutVC::TouchAllButton, ui::ControlEvent::TouchUpInside);
        view()->addSubview(row);
        // The extra point leaves a thin gap between rows, through which the view's background
        // shows.
        top += FNSettingRow::Height + 1;
    }
}

void FNAboutVC::TouchAllButton(ui::Button& sender)
{
    // A placeholder that does not reach the page: an unlisted tag returns from the switch. Tags
    // 1001, 1002 and 1003 become types 0, 1 and 2.
    int64_t type = -1;
    switch (sender.tag()) {
    case 1001:
        type = 0;
        break;
    case 1002:
        type = 1;
        break;
    case 1003:
        type = 2;
        break;
    default:
        return;
    }
    auto page = std::make_shared<LPBoolAdwepVC>();
    // Set before the push, so that the page already has its type when it comes on screen.
    page->Type = type;
    // Without a navigation controller the page is simply released and the tap has no effect.
    if (auto* navigation = navigationController())
        navigation->pushViewController(page, true);
}

void FNAboutVC::versionUpdateAction()
{
    // The reply is bound to the screen's life and does not extend it: if the user leaves first, no
    // record is stored and no store page opens over another screen.
    apiClients().account.appVersionGetVersion(core::Json { { "type", 1 } },
        core::whileAlive(this, [](FNAboutVC& self, bool success, const core::Json& reply) {
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            self.setVModel(FNAppVersionModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
}

void FNAboutVC::setVModel(const FNAppVersionModel& model)
{
    vModel = model;
    // Must come before hasNewVersionInstalled, which takes no argument and compares the installed
    // version with the stored one. In the other order it would judge by the previous record.
    FNAppVersionCheck::storeVersionRecord(model, FNAppVersionCheck::now());
    if (!ToolUtils::hasNewVersionInstalled())
        return showToast("当前已经是最新版本");
    // The address comes from the settings and not from the server's reply. If it cannot be opened,
    // the user sees no toast; the log alone tells of it.
    std::string store = core::Settings::value("FIRNA_APP_STORE_URL");
    if (!ui::Application::shared().openURL(store))
        core::log("app store page not opened: no address set");
}

// Skips an empty text, such as a reply without a message, so no blank toast appears.
void FNAboutVC::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
