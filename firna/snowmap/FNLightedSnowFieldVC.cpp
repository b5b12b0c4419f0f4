/*
 * Puts a search capsule and a two-tab title bar above a container with the lit and the not-lit
 * page. The pages load their own rows; this screen asks the server separately for the two totals
 * and writes them into the tab titles. A search travels to the pages as a notification carrying
 * the field's text, so the screen keeps no pointer to either page. The totals are requested once,
 * from viewDidLoad, and do not follow the search.
 */
#include "firna/snowmap/FNLightedSnowFieldVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNSearchCapsule.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/snowmap/FNLightedSnowFieldListVC.h"
#include "firna/snowmap/FNNorLightedSnowFieldListVC.h"
#include "firna/snowmap/FNSnowParkLightListModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <nlohmann/json.hpp>

namespace {

// Tests whether a count is there, not its value: 12 gives "已点亮(12)", 0 gives "已点亮(0)" and no count
// gives "已点亮(--)".
std::string countText(const char* title, const std::optional<int64_t>& count)
{
    return std::string(title) + "(" + (count ? std::to_string(*count) : std::string("--")) + ")";
}

}

void FNLightedSnowFieldVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("点亮的雪场");
    const double W = FNScreenWidth();
    auto s = [](double x) { return FNScaledLength(x); };
    const double top = DeviceUtils::StatusBarHeight() + 44 + s(6);

    auto search = FNSearchCapsule::make(*view(), top, "searchField", this);
    searchField = search.field;
    auto capsule = search.box;
    // The button searches the field's text, as the keyboard's search key does.
    search.button->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(this, [](FNLightedSnowFieldVC& self, ui::Control&) {
        self.textFieldShouldReturn(*self.searchField);
    }));

    categoryView = category::TitleBar::create(ui::Rect(0, capsule->frame().maxY(), W, 50), { countText("已点亮", {}), countText("未点亮", {}) });
    categoryView->setIdentifier("categoryView");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->titleColor = colorWithHexString("#787C8B");
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->indicatorColor = colorWithHexString("#1D253D");
    categoryView->reload();
    view()->addSubview(categoryView);
    const double listTop = categoryView->frame().maxY();
    listContainerView = category::ListContainer::create(ui::Rect(0, listTop, W, view()->bounds().height() - listTop), 2,
        [](long index) -> std::shared_ptr<ui::ViewController> {
            // The index follows the order of the titles given to categoryView: 0 is the lit page,
            // 1 the not-lit one. Changing one order means changing the other, and refreshTitleData
            // too.
            if (index == 0)
                return std::make_shared<FNLightedSnowFieldListVC>();
            return std::make_shared<FNNorLightedSnowFieldListVC>();
        });
    listContainerView->setIdentifier("listContainerView");
    view()->addSubview(listContainerView);
    categoryView->setListContainer(listContainerView.get());
    listContainerView->showPage(0);

    getLightSnowResortList();
    getNotLightSnowResortList();
}

// The two requests start together, and just the second asks for the loading indicator.
void FNLightedSnowFieldVC::getLightSnowResortList() { getCount(1, false); }
void FNLightedSnowFieldVC::getNotLightSnowResortList() { getCount(2, true); }

void FNLightedSnowFieldVC::getCount(int64_t type, bool loadingIndicator)
{
    // The rows in this reply are not used, just its total, so the first page is enough whatever
    // the number of fields.
    core::Json body { { "page", 1 }, { "size", 20 }, { "data", { { "userUid", "" }, { "type", type }, { "name", "" } } } };
    apiClients().maps.userSnowFind(body,
        core::whileAlive(this, [type](FNLightedSnowFieldVC& self, bool success, const core::Json& reply) {
            auto toast = [&](const std::string& text) {
                if (!text.empty())
                    showLoadingMeg(*self.view(), text, 1);
            };
            // On failure the count stays unset and its tab goes on showing "--". An empty message
            // ends the call without a toast.
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return toast(*problem);
            auto page = FNSnowParkLightListModel::fromJson(NetResponseEnvelope::dataOf(reply));
            (type == 1 ? self.lightCount : self.notLightCount) = page.total;
            // The titles are refreshed in a later turn of the main run loop, so the screen's
            // lifetime is guarded a second time. The replies may come in either order: each sets
            // its own count and the refresh rewrites both titles from what is known by then.
            core::RunLoop::main().post(core::whileAlive(&self, &FNLightedSnowFieldVC::refreshTitleData));
        }),
        loadingIndicator);
}

void FNLightedSnowFieldVC::refreshTitleData()
{
    categoryView->setTitles({ countText("已点亮", lightCount), countText("未点亮", notLightCount) });
}

bool FNLightedSnowFieldVC::textFieldShouldReturn(ui::TextField& field)
{
    view()->endEditing(true);
    // Reaches each page whose viewDidLoad has already subscribed, whichever tab is showing, so one
    // search filters both lists. The notification name must stay the one the pages observe.
    core::NotificationCenter::defaultCenter().post(FNLightedSnowFieldListVC::SearchNotification, field.text());
    return true;
}
