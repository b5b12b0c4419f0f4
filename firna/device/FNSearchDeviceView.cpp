/*
 * Builds a sheet with an endlessly turning picture and a stop button. The factory stores the
 * caller's block in the new view, and setAlertView later gives it to the button, so the block must
 * be in place before the layout runs.
 */
#include "firna/device/FNSearchDeviceView.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <numbers>

std::shared_ptr<FNSearchDeviceView> FNSearchDeviceView::initFileModelbuttonClick(Block block)
{
    return makeSheet<FNSearchDeviceView>([&](FNSearchDeviceView& view) {
        view.block = std::move(block);
    });
}

void FNSearchDeviceView::setAlertView()
{
    addAlertView(265);
    const double side = scaled(90);
    loadingImage = ui::ImageView::create(ui::Image::named("loading"));
    loadingImage->setIdentifier("loadingImage");
    loadingImage->setFrame(ui::Rect((alertView->bounds().width() - side) / 2, scaled(46), side, side));
    ui::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.values = { 0, 2 * std::numbers::pi };
    spin.duration = 1.5;
    // One full turn takes 1.5 s, and a count this large never runs out in practice.
    spin.repeatCount = 1e100;
    spin.removedOnCompletion = false;
    spin.fillForwards = true;
    loadingImage->layer().addAnimation("rotationAnimation", spin);
    alertView->addSubview(loadingImage);

    // Measured up from the sheet's bottom edge: at a height of 265 and a scale of 1, the top is
    // 265 - 30 - 55 = 180.
    const double top = alertView->bounds().height() - scaled(30) - scaled(55);
    auto stop = addConfirmButton("停止搜索", top, block);
    stop->setIdentifier("stopButton");
    stop->setBackgroundColor(colorWithHexString("#F2F5F8"));
    stop->setTitleColor(colorWithHexString("#1D253D"));
}
