/*
 * Shows messages over a view, either in a HUD that is looked up through its view or in a box built
 * here. The loading functions reuse a HUD already on the view, and a nonzero time schedules a hide
 * on the main run loop. The box of showCustomToastMessage is separate: it removes itself.
 */
#include "firna/common/ViewToast.h"

#include "firna/common/ColorCategory.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

// Holds the view weakly, so a pending hide does not keep it alive. The HUD is looked up when the
// timer fires, not when it is set.
void hideLater(ui::View& view, double seconds)
{
    core::RunLoop::main().postAfter(seconds, core::whileAlive(view.weak_from_this(), [](ui::View& alive) { hideLoading(alive); }));
}

}

std::shared_ptr<hud::ProgressHud> showLoadingMeg(ui::View& view, const std::string& text)
{
    std::shared_ptr<hud::ProgressHud> shown;
    if (auto* existing = hud::ProgressHud::HUDForView(view)) {
        // The lookup gives a raw pointer; this turns it into a shared owner, as the new-HUD branch
        // returns.
        shown = std::static_pointer_cast<hud::ProgressHud>(existing->shared_from_this());
        shown->showAnimated(true);
    } else {
        shown = hud::ProgressHud::showHUDAddedTo(view, true);
    }
    shown->detailsLabel().setText(text);
    shown->setMode(hud::Mode::CustomView);
    return shown;
}

void showLoadingMeg(ui::View& view, const std::string& text, unsigned time)
{
    showLoadingMeg(view, text);
    // With time 0 no hide is scheduled, and the message stays until something else hides it.
    if (time != 0)
        hideLater(view, time);
}

void showLoadingMeg(ui::View& view, const std::string& text, const std::string& imageName, unsigned time)
{
    auto shown = showLoadingMeg(view, text);
    // The call above has already chosen the custom view mode that this image needs.
    shown->setCustomView(ui::ImageView::create(ui::Image::named(imageName)));
    if (time != 0)
        hideLater(view, time);
}

void hideLoading(ui::View& view)
{
    hud::ProgressHud::hideHUDForView(view, false);
}

void delayHideLoading(ui::View& view)
{
    hideLater(view, 1.0);
}

void setLoadingUserInterfaceEnable(ui::View& view, bool enable)
{
    if (auto* shown = hud::ProgressHud::HUDForView(view))
        shown->setUserInteractionEnabled(enable);
}

void showCustomToastMessage(ui::View& view, const std::string& text, const ui::Rect& frame)
{
    auto box = ui::View::create(frame);
    box->setIdentifier("customToast");
    box->layer().cornerRadius = 7.5;
    box->setClipsToBounds(true);
    box->setBackgroundColor(colorWithHexString("#585858"));
    // The label's frame is relative to the box, so origin 0, 0 with the same size fills it.
    auto label = ui::Label::create({ { 0, 0 }, frame.size });
    label->setText(text);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    label->setTextColor(ui::Color::whiteColor());
    box->addSubview(label);
    view.addSubview(box);
    // The box is held weakly: if it has gone before the 1.5 seconds pass, the callback is skipped.
    core::RunLoop::main().postAfter(1.5, core::whileAlive(std::weak_ptr<ui::View>(box), [](ui::View& shown) {
        shown.setHidden(true);
        shown.removeFromSuperview();
    }));
}

void showLoadingMegOnKeyWindow(const std::string& text, unsigned time)
{
    // Without a key window the message is dropped silently.
    if (ui::Window* window = ui::Application::shared().keyWindow())
        showLoadingMeg(*window, text, time);
}
