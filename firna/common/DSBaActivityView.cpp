/*
 * Keeps one loading view for the whole program and shows or fades it by a counter. showActiviTy
 * builds the view on first use, puts it on top of the key window, matches its light or dark style
 * and raises the count; hideActiviTy lowers the count and fades at zero. A faded view stays in its
 * window with alpha 0, so the next show only has to raise the alpha again. All static methods
 * reach the view through instance().
 */
#include "firna/common/DSBaActivityView.h"

#include "firna/common/ColorCategory.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

// Returned by reference so that showActiviTy can fill the pointer and reset can clear it.
std::shared_ptr<DSBaActivityView>& instance()
{
    static std::shared_ptr<DSBaActivityView> view;
    return view;
}

constexpr double kPi = 3.14159265358979323846;

}

DSBaActivityView::DSBaActivityView(ui::Rect frame)
    : ui::View(frame)
{
}

void DSBaActivityView::buildSubviews()
{
    ui::Rect bounds = this->bounds();
    contentView = ui::View::create(bounds);
    contentView->setCenter({ bounds.size.width / 2, bounds.size.height / 2 });
    contentView->layer().shadowColor = ui::Color::black();
    contentView->layer().shadowOpacity = 0.5;
    contentView->layer().shadowOffset = { 1, 1 };
    addSubview(contentView);

    reaplicator = ui::Layer::create(ui::Layer::Kind::Replicator);
    reaplicator->name = "reaplicator";
    reaplicator->frame = { { (bounds.size.width - 50) / 2, (bounds.size.height - 50) / 2 }, { 50, 50 } };
    reaplicator->instanceCount = 10;
    // Ten copies turned 36 degrees each close the circle, and ten delays of 0.1 s add up to the 1
    // s pulse, so the wave runs round once per pulse. Change the count, angle, delay and duration
    // together.
    reaplicator->instanceRotation = 2 * kPi / 10;
    reaplicator->instanceDelay = 0.1;
    contentView->layer().addSublayer(reaplicator);

    showlayer = ui::Layer::create();
    showlayer->name = "showlayer";
    // The dot's centre is (25, 5), 20 above the ring's centre (25, 25), which makes 20 the radius
    // of the circle of copies.
    showlayer->frame = { { 25 - 4, 25 - 20 - 4 }, { 8, 8 } };
    showlayer->cornerRadius = 4;
    showlayer->backgroundColor = baseColor();
    showlayer->transformScale = 0.01;
    ui::LayerAnimation pulse;
    pulse.keyPath = "transform.scale";
    pulse.values = { 1, 0.1 };
    pulse.duration = 1;
    // At one second each, this many repeats last about 68 years, in effect without end.
    pulse.repeatCount = 2147483648.0;
    pulse.removedOnCompletion = false;
    pulse.fillForwards = true;
    showlayer->addAnimation("pulse", pulse);
    reaplicator->addSublayer(showlayer);

    double ringBottom = reaplicator->frame.origin.y + reaplicator->frame.size.height;
    label = ui::Label::create({ { 0, ringBottom + 5 }, { bounds.size.width, 20 } });
    label->setIdentifier("label");
    label->setText("Loading...");
    label->setFont(ui::Font::system(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    contentView->addSubview(label);

    GIFImageView = ui::ImageView::create(ui::Rect {});
    GIFImageView->setHidden(true);
    contentView->addSubview(GIFImageView);
}

// The label takes the system label colour of the current light or dark appearance.
void DSBaActivityView::updateAppearance()
{
    if (label)
        label->setTextColor(userInterfaceStyle() == ui::UserInterfaceStyle::Dark ? ui::Color::whiteColor() : ui::Color::black());
}

void DSBaActivityView::showActiviTy()
{
    auto& view = instance();
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!view) {
        view = std::make_shared<DSBaActivityView>(ui::Screen::bounds());
        view->setIdentifier("DSBaActivityView");
        view->setBackgroundColor(ui::Color::clear());
        view->setAlpha(0);
        view->showTimes = 0;
        view->buildSubviews();
    }
    // Without a key window the show is still counted, and a later show attaches the view.
    if (window) {
        // Views added to the window since the last show could cover the indicator, so it is
        // brought forward again.
        if (view->superview() != window)
            window->addSubview(view);
        else
            window->bringSubviewToFront(*view);
    }
    ui::ViewController* top = ui::visibleViewController();
    ui::UserInterfaceStyle style = top && top->view() ? top->view()->userInterfaceStyle() : ui::Application::shared().systemUserInterfaceStyle();
    // Must come before updateAppearance, which reads the view's style to choose the label colour.
    view->setOverrideUserInterfaceStyle(style);
    view->updateAppearance();
    if (view->GIFImageView)
        view->GIFImageView->startAnimating();
    ++view->showTimes;
    view->setAlpha(1);
}

void DSBaActivityView::hideActiviTy()
{
    auto& view = instance();
    if (!view)
        return;
    // Stopping at 0 keeps a surplus hide from cancelling a later show: after -1, the next show
    // would only reach 0.
    if (view->showTimes > 0)
        --view->showTimes;
    if (view->showTimes == 0) {
        // Holding the view weakly keeps a running fade from prolonging its life after reset.
        ui::Animation::animate(0.25, core::whileAlive(std::weak_ptr<DSBaActivityView>(view), [](DSBaActivityView& shown) { shown.setAlpha(0); }));
    }
}

std::shared_ptr<DSBaActivityView> DSBaActivityView::shared()
{
    return instance();
}

int64_t DSBaActivityView::currentShowTimes()
{
    return instance() ? instance()->showTimes : 0;
}

void DSBaActivityView::reset()
{
    if (auto& view = instance()) {
        // The window holds the view as well, so clearing the pointer alone would leave it on
        // screen.
        view->removeFromSuperview();
        view.reset();
    }
}
