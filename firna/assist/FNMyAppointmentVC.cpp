/*
 * Sets a title bar over a container of three pages and links the two, so that a tab and its page
 * move together. The container calls the block given to it with a page's index and gets back the
 * list controller for that tab. Tab titles, the page count and the indexes tested in the block
 * have to stay in the same order.
 */
#include "firna/assist/FNMyAppointmentVC.h"

#include "firna/assist/FNCancelledReservationListVC.h"
#include "firna/assist/FNInReservationListVC.h"
#include "firna/assist/FNReservationListBase.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <cmath>

void FNMyAppointmentVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的");
    // The base screen's background layer may be absent, hence the check; hidden, it leaves the
    // plain grey set below.
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double W = FNScreenWidth(), H = ui::Screen::main().height;
    const double top = DeviceUtils::StatusBarHeight() + 44;
    categoryView = category::TitleBar::create(ui::Rect(0, top, W, 50), { "预约中", "已取消", "已完成" });
    categoryView->setIdentifier("appointmentTabs");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->titleColor = colorWithHexString("#787C8B");
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->titleFontSize = FNScaledFontSize(15);
    categoryView->selectedBold = true;
    categoryView->titleColorGradientEnabled = true;
    categoryView->indicatorColor = colorWithHexString("#1D253D");
    categoryView->indicatorSize = ui::Size(15, 4);
    categoryView->indicatorCornerRadius = 2;
    categoryView->reload();
    view()->addSubview(categoryView);
    listContainerView = category::ListContainer::create(ui::Rect(0, top + 50, W, H - 50 - top), 3, [this](long index) {
        // Held as the common base so that both kinds of list leave the block as one return type.
        std::shared_ptr<FNReservationListBase> page;
        if (index == 0) {
            page = std::make_shared<FNInReservationListVC>();
        } else {
            auto other = std::make_shared<FNCancelledReservationListVC>();
            // One class serves two tabs: index 1 (已取消) becomes type 0 and index 2 (已完成) type 1.
            other->type = index == 1 ? 0 : 1;
            page = other;
        }
        addChildViewController(page);
        return page;
    });
    listContainerView->setIdentifier("appointmentPages");
    view()->addSubview(listContainerView);
    // The bar gets a plain pointer, while the listContainerView member keeps the container alive.
    categoryView->setListContainer(listContainerView.get());
    listContainerView->showPage(0);
}
