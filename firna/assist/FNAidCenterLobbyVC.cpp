/*
 * Builds the lobby: a strip of two tabs above a pager of two child screens. The pager asks its
 * lambda for a page by index, and the strip is linked to the pager through setListContainer, so
 * titles and pages must keep the same order: coaches at 0, the assistant at 1. The first page is
 * shown only after both views exist and are linked.
 */
#include "firna/assist/FNAidCenterLobbyVC.h"

#include "firna/assist/FNAidCenterVC.h"
#include "firna/assist/FNProfessionalCoachVC.h"
#include "firna/assist/FNSkiAssistantVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Screen.h"

void FNAidCenterLobbyVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const double W = FNScreenWidth(), H = ui::Screen::main().height;
    const double top = DeviceUtils::StatusBarHeight() + 44;
    categoryView = category::TitleBar::create(ui::Rect(0, top, W, 50), { "专业教练", "滑雪达人" });
    categoryView->setIdentifier("lobbyTabs");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->titleColor = colorWithHexString("#787C8B");
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->titleFontSize = FNScaledFontSize(15);
    categoryView->selectedBold = true;
    categoryView->cellWidthZoomEnabled = true;
    categoryView->averageCellSpacingEnabled = false;
    categoryView->indicatorColor = colorWithHexString("#1D253D");
    categoryView->indicatorSize = ui::Size(15, 4);
    categoryView->indicatorCornerRadius = 2;
    categoryView->reload();
    view()->addSubview(categoryView);
    // The pager gets what is left between the strip and the centre's own bottom bar: with H 800,
    // top 88 and a bottom inset of 34 it is 800 - 34 - 60 - 50 - 88 = 568.
    const double height = H - DeviceUtils::vg_safeDistanceBottom() - FNAidCenterVC::kCentreBar - 50 - top;
    listContainerView = category::ListContainer::create(ui::Rect(0, top + 50, W, height), 2, [this](long index) {
        std::shared_ptr<ui::ViewController> page;
        if (index == 0)
            page = std::make_shared<FNProfessionalCoachVC>();
        else
            page = std::make_shared<FNSkiAssistantVC>();
        // The page joins the lobby's child controllers before it is handed to the pager.
        addChildViewController(page);
        return page;
    });
    listContainerView->setIdentifier("lobbyPages");
    view()->addSubview(listContainerView);
    categoryView->setListContainer(listContainerView.get());
    listContainerView->showPage(0);
}
