/*
 * Lets the user choose a period, a metric and a resort, and tells the list pages to reload. Each
 * choice updates date, type or snowId and then goes through updateRankNotification, which saves
 * the metric and posts the whole query. The pages are created on demand by the list container and
 * have no direct link to the choices; they learn of them only through the notification and the
 * saved "snowRankType".
 */
#include "firna/skiing/FNLeaderboardVC.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/skiing/FNLeaderboardListVC.h"
#include "firna/skiing/FNSelectTaxiMileageView.h"
#include "firna/snowmap/FNRankingSkiResortView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WhileAlive.h"

#include <nlohmann/json.hpp>

void FNLeaderboardVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("滑雪排行榜");
    const double W = FNScreenWidth();
    const double top = DeviceUtils::StatusBarHeight() + 44;
    SnowResortBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, top + 10, 150, 34));
    SnowResortBtn->setIdentifier("SnowResortBtn");
    SnowResortBtn->setTitle("全部雪场");
    SnowResortBtn->setImage(ui::Image::named("xiala2"));
    SnowResortBtn->setTitleColor(colorWithHexString("#1D253D"));
    SnowResortBtn->addTarget(this, &FNLeaderboardVC::TouchSkiResortBtn, ui::ControlEvent::TouchUpInside);
    view()->addSubview(SnowResortBtn);
    mileageBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(W - 15 - 120, top + 10, 120, 34));
    mileageBtn->setIdentifier("mileageBtn");
    mileageBtn->setTitle("滑行里程");
    mileageBtn->setImage(ui::Image::named("xiala2"));
    mileageBtn->setTitleColor(colorWithHexString("#1D253D"));
    mileageBtn->addTarget(this, &FNLeaderboardVC::TouchMileageBtn, ui::ControlEvent::TouchUpInside);
    view()->addSubview(mileageBtn);
    // The same layout call is repeated in both dropdown callbacks, since a new title changes the
    // width that the image has to sit beside.
    for (auto* b : { &SnowResortBtn, &mileageBtn })
        layoutButtonTitleImageEdgeInsetsWithStyle(**b, 0, 16);
    // The three headings share one frame, so exactly one may be visible at a time; selectPeriod
    // keeps to that.
    auto title = [&](const char* id, const char* text) {
        auto l = ui::Label::create(ui::Rect(15, top + 50, W - 30, 24));
        l->setIdentifier(id);
        l->setText(text);
        l->setTextColor(colorWithHexString("#1D253D"));
        view()->addSubview(l);
        return l;
    };
    TopTitle1 = title("TopTitle1", "本年滑雪排行");
    TopTitle2 = title("TopTitle2", "本月滑雪排行");
    TopTitle3 = title("TopTitle3", "今日滑雪排行");
    TopTitle2->setHidden(true);
    TopTitle3->setHidden(true);

    // The order of these tabs fixes the meaning of the index in selectPeriod and must match the
    // headings above.
    categoryView = category::TitleBar::create(ui::Rect(0, TopTitle1->frame().maxY(), W, 50), { "本年", "本月", "今天" });
    categoryView->setIdentifier("categoryView");
    categoryView->titleColor = colorWithHexString("#787C8B");
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->titleFontSize = FNScaledFontSize(15);
    categoryView->indicatorColor = colorWithHexString("#1D253D");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->reload();
    view()->addSubview(categoryView);
    const double listTop = categoryView->frame().maxY();
    // Every page is built alike and the index is ignored: a page gets its period from the query.
    // Adding it as a child makes it part of this controller's hierarchy.
    listContainerView = category::ListContainer::create(ui::Rect(0, listTop, W, view()->bounds().height() - listTop), 3, [this](long) {
        auto page = std::make_shared<FNLeaderboardListVC>();
        addChildViewController(page);
        return std::static_pointer_cast<ui::ViewController>(page);
    });
    listContainerView->setIdentifier("listContainerView");
    view()->addSubview(listContainerView);
    // The bar receives a plain pointer; the listContainerView member keeps the container alive.
    categoryView->setListContainer(listContainerView.get());
    categoryView->didSelect = [this](long index) { selectPeriod(index); };

    type = 1;
    date = 1;
    snowId = 0;
    // Saved before the first page is shown, because its cells read the metric from here and could
    // otherwise find the choice of an earlier visit.
    LPUserDefaults::saveValue(type, "snowRankType");
    listContainerView->showPage(0);
}

void FNLeaderboardVC::selectPeriod(long index)
{
    // Tabs count from 0 and the query's dates from 1: the third tab, index 2, sends date 3.
    date = index + 1;
    TopTitle1->setHidden(index != 0);
    TopTitle2->setHidden(index != 1);
    TopTitle3->setHidden(index != 2);
    updateRankNotification();
}

void FNLeaderboardVC::TouchMileageBtn(ui::Button&)
{
    // The dropdown hands back the chosen title, not a number, so the comparisons below depend on
    // the exact wording of its entries. The callback is tied to this controller, which may be gone
    // before a choice is made.
    FNSelectTaxiMileageView::initTitle(core::Json::object(), *mileageBtn, core::whileAlive(this, [](FNLeaderboardVC& self, const std::string& chosen) {
        auto& mileageBtn = self.mileageBtn;
        auto& type = self.type;
        mileageBtn->setTitle(chosen);
        layoutButtonTitleImageEdgeInsetsWithStyle(*mileageBtn, 0, 4);
        if (chosen == "滑行里程")
            type = 1;
        else if (chosen == "累计落差")
            type = 2;
        self.updateRankNotification();
    }))->show();
}

void FNLeaderboardVC::TouchSkiResortBtn(ui::Button&)
{
    // Choosing a resort needs a login, while the metric dropdown opens without one.
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    auto dropdown = FNRankingSkiResortView::initTitle(core::Json::object(), *SnowResortBtn, core::whileAlive(this, [](FNLeaderboardVC& self, const FNSnowResortsInfoModel& resort) {
        self.SnowResortBtn->setTitle(resort.name);
        layoutButtonTitleImageEdgeInsetsWithStyle(*self.SnowResortBtn, 0, 4);
        // An id of 0 stands for all resorts, as updateRankNotification then leaves it out of the
        // query.
        self.snowId = resort.itemId;
        self.updateRankNotification();
    }));
    dropdown->setOffsetPoint({ 0, 0 });
    dropdown->show();
}

void FNLeaderboardVC::updateRankNotification()
{
    // Saved before posting, so that cells built from the reply already use the new metric.
    LPUserDefaults::saveValue(type, "snowRankType");
    // The query carries the full state, not just the change: the second period, drop and resort 7
    // give {date: 2, type: 2, snowId: 7}.
    core::Json query { { "date", date }, { "type", type } };
    if (snowId != 0)
        query["snowId"] = snowId;
    // The payload must stay a core::Json, the exact type the list page casts to; anything else
    // would make it reload its old query.
    core::NotificationCenter::defaultCenter().post("updateSkingRankList", query);
}
