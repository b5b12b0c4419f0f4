#include "firna/assist/FNAidCenterMyMineVC.h"

#include "firna/assist/FNAssistParts.h"
#include "firna/assist/FNMyAppointmentVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNMoney.h"
#include "firna/common/FNWebPage.h"
#include "firna/common/ViewToast.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetInstance.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/sdk/web/WebView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <sstream>

FN_MODEL_DEFINE(FNCountOrderModel, amount, courseTotal, dayTotal)
FN_MODEL_DEFINE(FNCoachPreferSetModel, subscribe, course)

namespace {

void pushPlain(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen)
{
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = from.navigationController())
        navigation->pushViewController(std::move(screen), true);
}

}

// --- The mine page

void FNAidCenterMyMineVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的");
    const double W = ui::Screen::main().width;
    const double top = DeviceUtils::StatusBarHeight() + 44 + 15;
    auto card = ui::View::create(ui::Rect(15, top, W - 30, 150));
    card->setIdentifier("countCard");
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer().cornerRadius = 10;
    view()->addSubview(card);
    const double third = (W - 30) / 3;
    priceLabel = FNAssistLabel(*card, ui::Rect(0, 40, third, 30), "0.00", 22, "#1D253D", true, ui::TextAlignment::Center);
    priceLabel->setIdentifier("priceLabel");
    FNAssistLabel(*card, ui::Rect(0, 80, third, 20), "订单金额(元)", 13, "#787C8B", false, ui::TextAlignment::Center);
    allCourseLabel = FNAssistLabel(*card, ui::Rect(third, 40, third, 30), "0", 22, "#1D253D", true, ui::TextAlignment::Center);
    allCourseLabel->setIdentifier("allCourseLabel");
    FNAssistLabel(*card, ui::Rect(third, 80, third, 20), "全部课程", 13, "#787C8B", false, ui::TextAlignment::Center);
    currentCourseLabel = FNAssistLabel(*card, ui::Rect(2 * third, 40, third, 30), "0", 22, "#1D253D", true, ui::TextAlignment::Center);
    currentCourseLabel->setIdentifier("currentCourseLabel");
    FNAssistLabel(*card, ui::Rect(2 * third, 80, third, 20), "当前课程", 13, "#787C8B", false, ui::TextAlignment::Center);

    auto preference = FNAssistRow(*view(), ui::Rect(15, card->frame().maxY() + 15, W - 30, 56), "偏好设置", "preferenceRow");
    preference->addTarget(this, &FNAidCenterMyMineVC::TouchToPreferenceSetting, ui::ControlEvent::TouchUpInside);
    auto appointments = FNAssistRow(*view(), ui::Rect(15, preference->frame().maxY() + 12, W - 30, 56), "我的预约", "appointmentRow");
    appointments->addTarget(this, &FNAidCenterMyMineVC::TouchToMyAppointment, ui::ControlEvent::TouchUpInside);
    getCountUserOrderInfo();
}

void FNAidCenterMyMineVC::getCountUserOrderInfo()
{
    std::weak_ptr<FNAidCenterMyMineVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("serveOrder/countUserOrder", core::Json::object(), NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || self->toastRequestProblem(success, reply))
                return;
            self->setModel(FNCountOrderModel::fromJson(core::member(reply, "data")));
        });
}

void FNAidCenterMyMineVC::setModel(const FNCountOrderModel& counts)
{
    model = counts;
    priceLabel->setText(FNPriceFieldText(counts.amount));
    allCourseLabel->setText(std::to_string(counts.courseTotal));
    currentCourseLabel->setText(std::to_string(counts.dayTotal));
}

void FNAidCenterMyMineVC::TouchToPreferenceSetting(ui::Button&) { pushPlain(*this, std::make_shared<FNPreferenceSettingVC>()); }

void FNAidCenterMyMineVC::TouchToMyAppointment(ui::Button&) { pushPlain(*this, std::make_shared<FNMyAppointmentVC>()); }

// --- Preferences

void FNPreferenceSettingVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    setTitle("偏好设置");
    const double W = ui::Screen::main().width;
    double y = DeviceUtils::StatusBarHeight() + 44 + 15;
    auto row = [&](const std::string& title, const std::string& detail, const std::string& identifier) {
        auto card = ui::View::create(ui::Rect(15, y, W - 30, 72));
        card->setBackgroundColor(ui::Color::whiteColor());
        card->layer().cornerRadius = 10;
        view()->addSubview(card);
        auto name = ui::Label::create(ui::Rect(20, 14, W - 130, 22));
        name->setText(title);
        name->setFont(ui::Font::system(16, ui::FontWeight::Medium));
        name->setTextColor(colorWithHexString("#1D253D"));
        card->addSubview(name);
        auto note = ui::Label::create(ui::Rect(20, 38, W - 130, 18));
        note->setText(detail);
        note->setFont(ui::Font::system(12));
        note->setTextColor(colorWithHexString("#787C8B"));
        card->addSubview(note);
        auto toggle = ui::Switch::create(ui::Rect(W - 30 - 20 - 51, (72 - 31) / 2, 51, 31));
        toggle->setIdentifier(identifier);
        toggle->onTintColor = baseColor();
        card->addSubview(toggle);
        y += 72 + 12;
        return toggle;
    };
    SubscriptionSwitch = row("订阅模式", "开启后可接收匹配的教练与达人服务", "SubscriptionSwitch");
    courseSwitch = row("课程提醒", "开启后接收课程相关的通知", "courseSwitch");
    SubscriptionSwitch->addTarget(this, &FNPreferenceSettingVC::switchChange, ui::ControlEvent::ValueChanged);
    courseSwitch->addTarget(this, &FNPreferenceSettingVC::courseSwitchStatusChangeEvent, ui::ControlEvent::ValueChanged);
}

void FNPreferenceSettingVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    getSwitchStatus();
}

void FNPreferenceSettingVC::getSwitchStatus()
{
    std::weak_ptr<FNPreferenceSettingVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("user/getUserGpsData", core::Json::object(), NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || self->toastRequestProblem(success, reply))
                return;
            self->model = FNCoachPreferSetModel::fromJson(core::member(reply, "data"));
            self->SubscriptionSwitch->setOn(self->model.subscribe != 0);
            self->courseSwitch->setOn(self->model.course != 0);
        });
}

void FNPreferenceSettingVC::switchChange(ui::Switch& sender)
{
    if (!sender.isOn()) {
        subscriptionValueChangedEvent();
        return;
    }
    // Subscribing needs the user's agreement first; the switch shows the server's state again
    // when this screen is back.
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNSubscriptionDescriptionVC>(), true);
}

void FNPreferenceSettingVC::subscriptionValueChangedEvent() { sendToggle(1, *SubscriptionSwitch, true); }

void FNPreferenceSettingVC::courseSwitchStatusChangeEvent(ui::Switch& sender) { sendToggle(2, sender, !sender.isOn()); }

void FNPreferenceSettingVC::sendToggle(int64_t type, ui::Switch& toggled, bool before)
{
    std::weak_ptr<FNPreferenceSettingVC> weak = weakSelf(this);
    std::weak_ptr<ui::Switch> weakSwitch = std::static_pointer_cast<ui::Switch>(toggled.shared_from_this());
    NetApiManager::commonReuqestWithUrl("user/setUserGpsStatus", core::Json { { "type", type } }, NetRequestTypePOST, true,
        [weak, weakSwitch, before](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || !self->toastRequestProblem(success, reply))
                return;
            core::RunLoop::main().post([weakSwitch, before] {
                if (auto toggle = weakSwitch.lock())
                    toggle->setOn(before);
            });
        });
}

// --- The subscription description

bool FNSubscriptionDescriptionVC::pageAllowed(const std::string& address)
{
    if (address.empty())
        return false;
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
    if (host.empty() || host.find_first_of("@:\\") != std::string::npos)
        return false;
    std::stringstream hosts(core::Settings::value("FIRNA_AGREEMENT_HOSTS"));
    for (std::string named; std::getline(hosts, named, ',');) {
        while (!named.empty() && named.front() == ' ')
            named.erase(named.begin());
        while (!named.empty() && named.back() == ' ')
            named.pop_back();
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
    webView->setFrame(ui::Rect(17, top, screen.width - 17 - 25, orderBottomView->frame().y() - 25 - top));
    getAggrementRuleInfo();
}

void FNSubscriptionDescriptionVC::getAggrementRuleInfo()
{
    std::weak_ptr<FNSubscriptionDescriptionVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("agreement/findOneMode", core::Json::object(), NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || self->toastRequestProblem(success, reply))
                return;
            const std::string address = core::textOf(core::member(core::member(reply, "data"), "subscriptionMode"));
            // Only the app's own pages or a named https host: anything else stays blank.
            if (pageAllowed(address))
                FNLoadWebPage(self->webView, address, self->m_pageClient);
        });
}

void FNSubscriptionDescriptionVC::agreementButtonClickEvent(ui::Button& sender)
{
    sender.setSelected(!sender.isSelected());
    updateOrderButton();
}

void FNSubscriptionDescriptionVC::updateOrderButton()
{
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
    std::weak_ptr<FNSubscriptionDescriptionVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("serveRole/setStatus", core::Json::object(), NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || self->toastRequestProblem(success, reply))
                return;
            if (auto* navigation = self->navigationController())
                navigation->popViewController(true);
        });
}
