#include "firna/coach/courses/FNMyServiceVC.h"

#include "firna/coach/courses/FNMyServiceListVC.h"
#include "firna/coach/courses/FNPublishingServiceVC.h"
#include "firna/coach/courses/FNReservationSettingVC.h"
#include "firna/coach/courses/FNServiceCancelController.h"
#include "firna/coach/courses/FNServiceCompleteController.h"
#include "firna/coach/courses/FNServiceOrderingController.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNTextFit.h"
#include "firna/common/StringCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace {

double tabFontSize(double width) { return width == 320 ? 13 : width == 375 ? 15
                                                                           : 17; }

}

void FNMyServiceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的服务");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const auto& screen = ui::Screen::main();
    const double W = screen.width, H = screen.height, S = DeviceUtils::StatusBarHeight();
    addSettingButton();
    makeTabBar(W, S);
    makeFilterBar(W, S);
    const double containerHeight = makeTabs(W, H, S);
    makePublishButton(W, S, containerHeight);
    observeHeaderRefresh();
}

// The settings button on the right of the navigation bar.
void FNMyServiceVC::addSettingButton()
{
    auto setting = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 30, 30 });
    setting->setIdentifier("settingButton");
    setting->setImage(ui::Image::named("SetIcon"));
    setting->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(this, [](FNMyServiceVC& self, ui::Control&) { self.TouchSetting(); }));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(setting));
}

// The four tabs' title bar; the publish button shows under the first only.
void FNMyServiceVC::makeTabBar(double W, double S)
{
    categoryView = category::TitleBar::create({ 0, S + 44, W, 50 }, { "发布中", "已取消", "进行中", "已完成" });
    categoryView->setIdentifier("categoryView");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->titleColor = colorWithHexString("#787C8B");
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->titleFontSize = tabFontSize(W);
    categoryView->selectedBold = true;
    categoryView->titleColorGradientEnabled = true;
    categoryView->cellWidthZoomEnabled = true;
    categoryView->indicatorColor = colorWithHexString("#1D253D");
    categoryView->indicatorSize = { 15, 4 };
    categoryView->indicatorCornerRadius = 2;
    categoryView->reload();
    categoryView->didSelect = core::whileAlive(this, [](FNMyServiceVC& self, long index) {
        self.publishButton->setHidden(index != 0);
        if (!self.listContainerView)
            return;
        // The order tabs have no publish button below them: their lists reach the bottom.
        ui::Rect frame = self.listContainerView->frame();
        frame.size.height = index == 0 ? self.m_listHeight : self.view()->bounds().height() - frame.y();
        self.listContainerView->setFrame(frame);
    });
    view()->addSubview(categoryView);
}

// The filter bar: the customer's phone and the resort button.
void FNMyServiceVC::makeFilterBar(double W, double S)
{
    auto filter = ui::View::create({ 0, S + 94, W, 60 });
    filter->setIdentifier("filterBar");
    filter->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(filter);
    auto search = ui::View::create({ std::ceil(0.0507 * W), 12, std::ceil(0.4853 * W), 35 });
    search->setBackgroundColor(colorWithHexString("#F2F5F8"));
    search->layer().cornerRadius = 6;
    filter->addSubview(search);
    auto icon = ui::ImageView::create({ 15, 10, 15, 15 });
    icon->setImage(ui::Image::named("sousuo"));
    search->addSubview(icon);
    phoneField = ui::TextField::create({ 40, 0, 132, 35 });
    phoneField->setIdentifier("phoneField");
    phoneField->setPlaceholder("用户手机号");
    phoneField->returnKeyType = ui::ReturnKeyType::Search;
    phoneField->keyboardType = ui::KeyboardType::PhonePad;
    phoneField->textColor = colorWithHexString("#1D253D");
    phoneField->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    phoneField->setDelegate(this);
    search->addSubview(phoneField);
    snowButton = ui::Button::create(ui::ButtonType::Custom, { std::ceil(0.568 * W), 12, std::ceil(0.312 * W), 35 });
    snowButton->setIdentifier("snowButton");
    snowButton->layer().cornerRadius = 6;
    snowButton->setBackgroundColor(colorWithHexString("#F2F5F8"));
    snowButton->setTitleColor(colorWithHexString("#787C8B"));
    snowButton->titleLabel().setFont(ui::Font::system(15, ui::FontWeight::Medium));
    snowButton->setImage(ui::Image::named("select_down"));
    snowButton->setImage(ui::Image::named("select_up"), ui::ControlState::Selected);
    snowButton->addTarget(this, &FNMyServiceVC::TouchSnow, ui::ControlEvent::TouchUpInside);
    filter->addSubview(snowButton);
    setSnowTitle("雪场");
}

// The tabs' lists, each made the first time it shows; their height above the publish button.
double FNMyServiceVC::makeTabs(double W, double H, double S)
{
    const double containerHeight = H - 50 - 60 - (S + 44) - std::ceil(0.208 * W) - DeviceUtils::vg_safeDistanceBottom();
    // A tab is made the first time it is shown; it starts with the filter the bar shows (unfiltered
    // while nothing is searched), and later searches reach it through "filterServiceListData".
    auto filterOf = core::whileAlive(this, [](FNMyServiceVC& self) { return self.m_filter; }); // none once the screen is gone
    listContainerView = category::ListContainer::create({ 0, S + 154, W, containerHeight }, 4, [filterOf](long index) -> std::shared_ptr<ui::ViewController> {
        std::shared_ptr<FNServiceTabBase> page;
        switch (index) {
        case 0:
            page = std::make_shared<FNMyServiceListVC>();
            break;
        case 1:
            page = std::make_shared<FNServiceCancelController>();
            break;
        case 2:
            page = std::make_shared<FNServiceOrderingController>();
            break;
        default:
            page = std::make_shared<FNServiceCompleteController>();
            break;
        }
        if (auto filter = filterOf())
            page->startWithFilter(*filter);
        page->view(); // the tab loads as it is made
        return page;
    });
    m_listHeight = containerHeight;
    listContainerView->setIdentifier("listContainerView");
    view()->addSubview(listContainerView);
    categoryView->setListContainer(listContainerView.get());
    listContainerView->showPage(0);
    return containerHeight;
}

void FNMyServiceVC::makePublishButton(double W, double S, double containerHeight)
{
    const double space = std::ceil(0.208 * W);
    publishButton = ui::Button::create(ui::ButtonType::Custom, { 15, S + 154 + containerHeight + (space - 48) / 2, W - 30, 48 });
    publishButton->setIdentifier("publishButton");
    publishButton->setTitle("发布服务");
    publishButton->setTitleColor(ui::Color::whiteColor());
    publishButton->setBackgroundColor(baseColor());
    publishButton->layer().cornerRadius = 24;
    publishButton->addTarget(this, &FNMyServiceVC::TouchPublish, ui::ControlEvent::TouchUpInside);
    view()->addSubview(publishButton);
}

// A tab's pull-down starts the resort choice again.
void FNMyServiceVC::observeHeaderRefresh()
{
    m_headerToken = core::NotificationCenter::defaultCenter().addObserver("ServiceListHeaderRefresh",
        core::whileAlive(this, [](FNMyServiceVC& self, const core::Notification&) {
            // The resort choice starts again, and every tab follows it at once, so that the button
            // and the lists never disagree; the phone filter stays.
            self.snowItemId = 0;
            self.setSnowTitle("雪场");
            self.searchData();
        }));
}

void FNMyServiceVC::setSnowTitle(const std::string& title)
{
    // The picture after the title, its arrow 10 points from it (the picture keeps 6 clear points
    // on either side of its arrow). A long resort name gets a smaller type (down to 11 points),
    // and one longer still is cut with "…", so that the name and its picture both stay inside
    // the button, 5 points from its sides.
    const double gap = 4;
    const auto picture = snowButton->imageForState(ui::ControlState::Normal);
    const double room = snowButton->bounds().width() - 10 - gap - (picture ? picture->size().width : 0);
    double size = 15;
    while (size > 11 && ui::TextMetrics::measure(title, ui::Font::system(size, ui::FontWeight::Medium), 0).width > room)
        size -= 0.5;
    const ui::Font font = ui::Font::system(size, ui::FontWeight::Medium);
    snowButton->titleLabel().setFont(font);
    snowButton->setTitle(FNTextFittingWidth(title, font, room));
    layoutButtonTitleImageEdgeInsetsWithStyle(*snowButton, 0, gap);
}

void FNMyServiceVC::TouchSetting()
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNReservationSettingVC>(), true);
}

void FNMyServiceVC::TouchPublish(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNPublishingServiceVC>(), true);
}

bool FNMyServiceVC::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    if (field.text().empty())
        return true; // an earlier number stays the filter
    phoneNumber = field.text();
    searchData();
    return true;
}

void FNMyServiceVC::TouchSnow(ui::Button& sender)
{
    sender.setSelected(!sender.isSelected());
    if (!sender.isSelected())
        return hideResortPicker();
    const auto& screen = ui::Screen::main();
    FNSnowResortsView::showOver(snowResortsView, *view(), { 0, DeviceUtils::StatusBarHeight() + 154, screen.width, screen.height },
        core::weakOf(this), &FNMyServiceVC::chooseResort, &FNMyServiceVC::hideResortPicker);
}

void FNMyServiceVC::hideResortPicker()
{
    snowButton->setSelected(false);
    if (snowResortsView)
        snowResortsView->setHidden(true);
}

void FNMyServiceVC::chooseResort(const FNSnowResortsInfoModel& resort)
{
    snowItemId = resort.itemId;
    hideResortPicker();
    setSnowTitle(resort.name);
    searchData();
}

void FNMyServiceVC::searchData()
{
    core::Json filter { { "snowResortsId", snowItemId } };
    if (!phoneNumber.empty()) {
        if (isMobilePhoneNumber(phoneNumber))
            filter["phone"] = phoneNumber;
        else
            showLoadingMeg(*view(), "请输入正确的手机号", 1);
    }
    if (snowItemId != 0 || filter.contains("phone"))
        m_filter = filter;
    else
        m_filter.reset();
    core::NotificationCenter::defaultCenter().post("filterServiceListData", filter);
}
