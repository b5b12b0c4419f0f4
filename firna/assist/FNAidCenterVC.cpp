/*
 * Builds a two-page centre steered by a bottom bar, with a raised round button over the bar's
 * middle. The bar and the pager are linked by setListContainer and share the page order, lobby 0
 * and mine 1. The button follows a path of its own: it opens the matching form, whose confirmation
 * hands over the criteria for a new results screen.
 */
#include "firna/assist/FNAidCenterVC.h"

#include "firna/assist/FNAidCenterLobbyVC.h"
#include "firna/assist/FNAidCenterMyMineVC.h"
#include "firna/assist/FNIntelligentMatchingView.h"
#include "firna/assist/FNMatchingResultVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void FNAidCenterVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("助滑中心");
    const double W = FNScreenWidth(), H = ui::Screen::main().height;
    // The bar stands on the bottom inset; the pager later ends exactly at this line, so the two do
    // not overlap.
    const double barTop = H - DeviceUtils::vg_safeDistanceBottom() - kCentreBar;

    categoryView = category::TitleBar::create(ui::Rect(0, barTop, W, kCentreBar), { "大厅", "我的" });
    categoryView->setIdentifier("centreTabs");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    // Pictures go with the titles by position, so the lobby takes the 02 pair and the mine page
    // the 01 pair; reordering the titles means reordering both lists.
    categoryView->imageNames = { "AidCenter_tabBar02_icon", "AidCenter_tabBar01_icon" };
    categoryView->selectedImageNames = { "AidCenter_tabBar02_icon_sel", "AidCenter_tabBar01_icon_sel" };
    categoryView->imageSize = ui::Size(24, 24);
    categoryView->cellWidth = FNScaledLength(140);
    categoryView->cellSpacing = FNScaledLength(40);
    categoryView->contentEdgeInset = 0;
    categoryView->titleColor = colorWithHexString("#8E929E");
    categoryView->titleSelectedColor = colorWithHexString("#A0C728");
    categoryView->titleFontSize = FNScaledFontSize(11);
    categoryView->selectedBold = true;
    categoryView->titleColorGradientEnabled = false;
    categoryView->indicatorColor = ui::Color::clear();
    categoryView->indicatorSize = ui::Size(0, 0);
    categoryView->didSelect = core::whileAlive(this, [](FNAidCenterVC& self, long index) { self.setTitle(index == 0 ? " " : "我的"); });
    categoryView->reload();
    view()->addSubview(categoryView);

    // Pages are made here on request, by index, and become children of the centre before the pager
    // gets them.
    listContainerView = category::ListContainer::create(ui::Rect(0, 0, W, barTop), 2, [this](long index) {
        std::shared_ptr<ui::ViewController> page;
        if (index == 0)
            page = std::make_shared<FNAidCenterLobbyVC>();
        else
            page = std::make_shared<FNAidCenterMyMineVC>();
        addChildViewController(page);
        return page;
    });
    listContainerView->setIdentifier("centrePages");
    listContainerView->setScrollEnabled(false); // only the bar changes the centre's page
    view()->addSubview(listContainerView);
    categoryView->setListContainer(listContainerView.get());
    // Shown after the link to the bar is set, so that bar and pager start out connected.
    listContainerView->showPage(0);

    // Both radii are half of their sides (64 and 32, 54 and 27), which makes the views round. At
    // scale 1 the button sits (64 - 54) / 2 = 5 points inside the white circle, leaving an even
    // ring.
    const double circle = FNScaledLength(64), inner = FNScaledLength(54);
    // The circle starts a scaled 20 points above the bar and is added after the bar and the pager,
    // so it is drawn over both.
    centerCircle = ui::View::create(ui::Rect((W - circle) / 2, barTop - FNScaledLength(20), circle, circle));
    centerCircle->setIdentifier("centerCircle");
    centerCircle->setBackgroundColor(ui::Color::whiteColor());
    centerCircle->layer().cornerRadius = FNScaledLength(32);
    view()->addSubview(centerCircle);
    centerButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect((circle - inner) / 2, (circle - inner) / 2, inner, inner));
    centerButton->setIdentifier("centerButton");
    centerButton->setBackgroundColor(baseColor());
    centerButton->layer().cornerRadius = FNScaledLength(27);
    centerButton->titleLabel().setNumberOfLines(2);
    centerButton->titleLabel().setTextAlignment(ui::TextAlignment::Center);
    centerButton->titleLabel().setFont(ui::Font::boldSystem(FNScaledFontSize(14)));
    centerButton->setTitle("智能\n匹配");
    centerButton->addTarget(this, &FNAidCenterVC::TouchCenterBtn, ui::ControlEvent::TouchUpInside);
    centerCircle->addSubview(centerButton);
}

void FNAidCenterVC::TouchCenterBtn(ui::Button&)
{
    // The callback receives the centre as `self` through whileAlive instead of capturing `this`,
    // as the form is a separate view that answers later.
    auto popup = FNIntelligentMatchingView::initClick(core::whileAlive(this, [](FNAidCenterVC& self, const core::Json& criteria) {
        auto results = std::make_shared<FNMatchingResultVC>();
        // The criteria go in before the push, so the results screen has them when it loads.
        results->setDataDict(criteria);
        if (auto* navigation = self.navigationController())
            navigation->pushViewController(results, true);
    }));
    popup->show();
}
