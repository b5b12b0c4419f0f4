/*
 * Shows the subscription terms in a web view above a panel with an agree box and a confirm button.
 * Once the views stand, the page's address is asked from the server, and it is loaded only if
 * pageAllowed accepts it. The tick lives in the agree button's selected state, which both the
 * confirm button's colour and its tap handler read. A confirmed order goes to the server, and the
 * screen closes when the request succeeds.
 */
#include "firna/assist/FNSubscriptionDescriptionVC.h"

#include "firna/assist/FNAssistParts.h"
#include "firna/assist/FNMyAppointmentVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNMoney.h"
#include "firna/common/FNWebPage.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetInstance.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/web/WebView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <sstream>

bool FNSubscriptionDescriptionVC::pageAllowed(const std::string& address)
{
    if (address.empty())
        return false;
    // Spaces, control characters and DEL refuse the whole address. The bytes are read as unsigned
    // so that those of UTF-8 text (0x80 and up) do not turn negative and fall under 0x20.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            return false;
    // Under the app server's own root: its scheme, host and port, then a path.
    std::string root = NetInstance::shareInstance().baseUrl();
    if (auto scheme = root.find("://"); scheme != std::string::npos)
        if (auto path = root.find('/', scheme + 3); path != std::string::npos)
            root = root.substr(0, path + 1);
    if (root.size() > 8 && address.compare(0, root.size(), root) == 0)
        return true;
    // Or https on a named host, no user part and no port.
    const std::string https = "https://";
    if (address.compare(0, https.size(), https) != 0)
        return false;
    const size_t end = address.find_first_of("/?#", https.size());
    const std::string host = address.substr(https.size(), end == std::string::npos ? std::string::npos : end - https.size());
    // "@" would mean a user part and ":" a port. A backslash is refused too, because browsers may
    // read it as a slash and so see a shorter host than the one compared here.
    if (host.empty() || host.find_first_of("@:\\") != std::string::npos)
        return false;
    std::stringstream hosts(core::Settings::value("FIRNA_AGREEMENT_HOSTS"));
    // The setting is read afresh on each call and split at its commas; an empty setting gives no
    // names, so no outside host passes.
    for (std::string named; std::getline(hosts, named, ',');) {
        while (!named.empty() && named.front() == ' ')
            named.erase(named.begin());
        while (!named.empty() && named.back() == ' ')
            named.pop_back();
        // The whole name must match, letter case included: a listed host does not admit its
        // subdomains. Blank entries, as between two commas, are skipped.
        if (!named.empty() && named == host)
            return true;
    }
    return false;
}

void FNSubscriptionDescriptionVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("订阅说明");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F8F8F8"));
    const auto& screen = ui::Screen::main();
    const double bottomHeight = 130 + DeviceUtils::vg_safeDistanceBottom();
    orderBottomView = ui::View::create(ui::Rect(0, screen.height - bottomHeight, screen.width, bottomHeight));
    orderBottomView->setIdentifier("orderBottomView");
    orderBottomView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(orderBottomView);
    aggrementButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 16, 24, 24));
    aggrementButton->setIdentifier("aggrementButton");
    aggrementButton->setImage(ui::Image::named("xuanze_block_nor"));
    aggrementButton->setImage(ui::Image::named("xuanze_block_sel"), ui::ControlState::Selected);
    aggrementButton->addTarget(this, &FNSubscriptionDescriptionVC::agreementButtonClickEvent, ui::ControlEvent::TouchUpInside);
    orderBottomView->addSubview(aggrementButton);
    orderModelDescription = ui::Button::create(ui::ButtonType::Custom, ui::Rect(48, 14, screen.width - 68, 28));
    orderModelDescription->setIdentifier("orderModelDescription");
    orderModelDescription->setTitle("我已阅读并同意<订阅模式说明>");
    orderModelDescription->setTitleColor(colorWithHexString("#787C8B"));
    orderModelDescription->titleLabel().setFont(ui::Font::system(13));
    orderModelDescription->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    orderBottomView->addSubview(orderModelDescription);
    orderButtom = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 56, screen.width - 30, 48));
    orderButtom->setIdentifier("orderButtom");
    orderButtom->setTitle("确认开通");
    orderButtom->setTitleColor(ui::Color::whiteColor());
    orderButtom->layer().cornerRadius = 24;
    orderButtom->addTarget(this, &FNSubscriptionDescriptionVC::orderButtonClickEvent, ui::ControlEvent::TouchUpInside);
    orderBottomView->addSubview(orderButtom);
    // Needs both buttons to exist; the box starts unticked, so this first paints the confirm
    // button grey.
    updateOrderButton();

    web::WebViewConfiguration configuration;
    configuration.selectionGranularity = web::SelectionGranularity::Dynamic;
    configuration.allowsInlineMediaPlayback = true;
    configuration.userContentController = web::UserContentController::create();
    webView = web::WebView::create(view()->bounds(), configuration);
    webView->setIdentifier("webView");
    webView->setBackgroundColor(colorWithHexString("#F8F8F8"));
    view()->addSubview(webView);
    const double top = screen.width >= 375 && screen.height >= 812 ? 113 : 89;
    // The page ends 25 above the bottom panel. On a 375 × 812 screen with a bottom inset of 34 the
    // panel is 164 high and starts at 648, so the page gets 648 - 25 - 113 = 510 in height and 333
    // in width.
    webView->setFrame(ui::Rect(17, top, screen.width - 17 - 25, orderBottomView->frame().y() - 25 - top));
    // Comes last because the reply loads into webView.
    getAggrementRuleInfo();
}

void FNSubscriptionDescriptionVC::getAggrementRuleInfo()
{
    apiClients().coach.agreementFindOneMode(core::Json::object(),
        core::whileAlive(this, [](FNSubscriptionDescriptionVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            const std::string address = core::textOf(core::member(core::member(reply, "data"), "subscriptionMode"));
            // Only the app's own pages or a named https host: anything else stays blank.
            if (pageAllowed(address))
                FNLoadWebPage(self.webView, address, self.m_pageClient);
        }));
}

void FNSubscriptionDescriptionVC::agreementButtonClickEvent(ui::Button& sender)
{
    sender.setSelected(!sender.isSelected());
    updateOrderButton();
}

void FNSubscriptionDescriptionVC::updateOrderButton()
{
    // Only the colour changes: the button still takes taps while grey, so orderButtonClickEvent
    // has to test the box itself.
    orderButtom->setBackgroundColor(aggrementButton->isSelected() ? baseColor() : colorWithHexString("#BABABA"));
}

void FNSubscriptionDescriptionVC::orderButtonClickEvent(ui::Button&)
{
    if (!aggrementButton->isSelected()) {
        showLoadingMeg(*view(), "请先阅读并同意<订阅模式说明>", 1);
        return;
    }
    confirmOrderRule();
}

void FNSubscriptionDescriptionVC::confirmOrderRule()
{
    apiClients().coach.serveRoleSetStatus(core::Json::object(),
        core::whileAlive(this, [](FNSubscriptionDescriptionVC& self, bool success, const core::Json& reply) {
            // After a failed request the screen stays open with the box still ticked, so the coach
            // can confirm again.
            if (self.toastRequestProblem(success, reply))
                return;
            if (auto* navigation = self.navigationController())
                navigation->popViewController(true);
        }));
}
