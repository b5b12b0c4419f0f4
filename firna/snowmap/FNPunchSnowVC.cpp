/*
 * Shows the lit snow fields of one user, given by userUid, under a search bar. The keyboard's
 * search key and the button both end in search(), which passes the field's text straight to the
 * list. userUid and name are read once, in viewDidLoad, so they must be set before it.
 */
#include "firna/snowmap/FNPunchSnowVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNSearchCapsule.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/ImageView.h"

#include <cmath>

void FNPunchSnowVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle((name.empty() ? std::string("APP用户") : name) + "点亮的雪场");
    const double W = FNScreenWidth();
    auto s = [](double x) { return FNScaledLength(x); };
    const double top = DeviceUtils::StatusBarHeight() + 44 + s(6);
    auto bar = ui::View::create(ui::Rect(0, top, W, s(48)));
    bar->setIdentifier("searchBar");
    auto search = FNSearchCapsule::make(*bar, 0, "searchTF", this);
    searchTF = search.field;
    search.button->addTarget(this, &FNPunchSnowVC::TouchSearchBtn, ui::ControlEvent::TouchUpInside);
    view()->addSubview(bar);

    FNSnowLightList::Options options;
    options.userUid = userUid;
    options.type = 1;
    // Rounded up: a 390 wide screen gives 112.32, so rows of 113.
    options.rowHeight = std::ceil(W * 108 / 375);
    list = FNSnowLightList::create(*view(), ui::Rect(0, bar->frame().maxY(), W, view()->bounds().height() - bar->frame().maxY()), options);
    // Starts the first load; the list exists from here on, as search() requires.
    list->search("");
}

void FNPunchSnowVC::search()
{
    view()->endEditing(true);
    list->search(searchTF->text());
}

void FNPunchSnowVC::TouchSearchBtn(ui::Button&) { search(); }

bool FNPunchSnowVC::textFieldShouldReturn(ui::TextField&)
{
    search();
    return true;
}
