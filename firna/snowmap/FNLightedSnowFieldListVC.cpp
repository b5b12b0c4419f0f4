/*
 * Runs one page of snow fields, lit for type 1 and not lit for type 2. viewDidLoad creates the
 * list, subscribes it to the screen's search notification and starts the first load with an empty
 * search; later searches arrive through that notification. viewDidLayoutSubviews then refits the
 * list and the button whenever the page's size changes.
 */
#include "firna/snowmap/FNLightedSnowFieldListVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/snowmap/FNUPLoadNewSnowPoint.h"
#include "platform/core/WhileAlive.h"

#include <algorithm>
#include <cmath>

void FNLightedSnowFieldListVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const ui::Rect b = view()->bounds();
    const double W = FNScreenWidth();
    FNSnowLightList::Options options;
    options.type = m_type;
    options.showsTime = m_type == 1;
    // Rounded up to a whole number: on a 390 wide screen a lit row is 106 * 390 / 375 = 110.24, so
    // 111, and a not-lit row is 83.2, so 84.
    options.rowHeight = std::ceil(W * (m_type == 1 ? 106.0 : 80.0) / 375.0);
    ui::Rect tableFrame = b;
    if (m_type == 1) {
        // The upload button (built hidden) keeps its place under the list, shown or not.
        auto s = [](double x) { return FNScaledLength(x); };
        const double bottom = b.height() - 10 - DeviceUtils::vg_safeDistanceBottom();
        uploadButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(s(37), bottom - 55, W - s(37) - s(38), 55));
        uploadButton->setIdentifier("uploadButton");
        uploadButton->setTitle("上传其他已点亮的雪场");
        uploadButton->setTitleColor(ui::Color::whiteColor());
        uploadButton->setBackgroundColor(baseColor());
        uploadButton->layer().cornerRadius = 15;
        uploadButton->addTarget(this, &FNLightedSnowFieldListVC::uploadButtonClickEvent, ui::ControlEvent::TouchUpInside);
        uploadButton->setHidden(true);
        view()->addSubview(uploadButton);
    }
    list = FNSnowLightList::create(*view(), tableFrame, options);
    // The callback holds the list weakly, so the subscription does not keep it alive. A
    // notification whose object is not a string counts as an empty search.
    m_search = core::NotificationCenter::defaultCenter().addObserver(SearchNotification,
        core::whileAlive(std::weak_ptr<FNSnowLightList>(list), [](FNSnowLightList& self, const core::Notification& n) {
            const std::string* text = n.objectAs<std::string>();
            self.search(text ? *text : std::string());
        }));
    list->search("");
}

void FNLightedSnowFieldListVC::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    // The list fills its page, whatever size the page container gives the page, down to 10 above
    // the upload button's place (the button stays hidden, its place kept).
    const ui::Rect b = view()->bounds();
    ui::Rect tableFrame = b;
    if (uploadButton) {
        ui::Rect button = uploadButton->frame();
        button.origin.y = b.height() - 10 - DeviceUtils::vg_safeDistanceBottom() - 55;
        uploadButton->setFrame(button);
        // With a page 600 high and a safe distance of 34 the button sits at 501 and the list is
        // 491 high; max stops a very short page from giving a negative height.
        tableFrame = ui::Rect(0, 0, b.width(), std::max(0.0, button.y() - 10));
    }
    if (list)
        list->setFrame(tableFrame);
}

void FNLightedSnowFieldListVC::uploadButtonClickEvent(ui::Button&)
{
    auto popup = std::make_shared<FNUPLoadNewSnowPoint>([](const std::string&) {});
    popup->show();
}
