/*
 * Provides the tap areas and the opening and closing animations of dropdown panels as free
 * functions that keep no state. addMasks fills the dropdown, open puts it on the key window and
 * grows the panel, and close shrinks the panel and takes the dropdown off again. Adding the panel
 * to the dropdown is left to the caller.
 */
#include "firna/common/widgets/FNDropdownMotion.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

namespace FNDropdownMotion {

Masks addMasks(ui::View& dropdown, double anchorBottom, std::optional<ui::Color> bottomColor, std::function<void()> close)
{
    const ui::Size screen = ui::Screen::bounds().size;
    auto tap = [close](ui::GestureRecognizer&) {
        if (close)
            close();
    };
    Masks masks;
    masks.bgView = ui::View::create(ui::Rect(0, 0, screen.width, screen.height));
    masks.bgView->setIdentifier("bgView");
    masks.bgView->addGestureRecognizer(ui::TapGestureRecognizer::create(tap));
    dropdown.addSubview(masks.bgView);
    // As tall as the screen although it starts lower, so it runs past the bottom edge: from 100 on
    // a screen 800 high it reaches 900.
    masks.bottomBgView = ui::View::create(ui::Rect(0, anchorBottom, screen.width, screen.height));
    masks.bottomBgView->setIdentifier("bottomBgView");
    if (bottomColor)
        masks.bottomBgView->setBackgroundColor(*bottomColor);
    masks.bottomBgView->addGestureRecognizer(ui::TapGestureRecognizer::create(tap));
    dropdown.addSubview(masks.bottomBgView);
    return masks;
}

void open(const std::shared_ptr<ui::View>& dropdown, ui::View* mask, ui::View& panel, double height)
{
    // The dropdown goes on the window, not under the top screen's view, so that screen's light or
    // dark style has to be copied to it.
    if (auto* top = ui::visibleViewController())
        dropdown->setOverrideUserInterfaceStyle(top->view()->userInterfaceStyle());
    ui::Window* window = ui::Application::shared().keyWindow();
    // Without a key window nothing is shown and no animation starts.
    if (!window)
        return;
    window->makeKeyAndVisible();
    window->endEditingBeneath(dropdown.get()); // the screen's keyboard goes down before the panel unrolls
    window->addSubview(dropdown);
    if (mask)
        mask->setAlpha(0);
    // The height is set to 0 outside the animation to give it a starting point; the origin stays,
    // so the panel unrolls downwards.
    ui::Rect frame = panel.frame();
    frame.size.height = 0;
    panel.setFrame(frame);
    // The panel is captured by reference and the mask as a raw pointer, so both must live until
    // this block has run.
    ui::Animation::animate(0.3, 0, ui::AnimationOption::CurveLinear, [mask, &panel, height] {
        if (mask)
            mask->setAlpha(1);
        ui::Rect full = panel.frame();
        full.size.height = height;
        panel.setFrame(full);
    });
}

void close(const std::shared_ptr<ui::View>& dropdown, ui::View* mask, const std::shared_ptr<ui::View>& panel)
{
    // The completion holds the dropdown, which keeps it alive until it has been removed. The mask
    // is still a raw pointer here.
    ui::Animation::animate(
        0.2, 0, ui::AnimationOption::CurveLinear, [mask, panel] {
        if (mask)
            mask->setAlpha(0);
        ui::Rect empty = panel->frame();
        empty.size.height = 0;
        panel->setFrame(empty); }, [dropdown](bool) { dropdown->removeFromSuperview(); });
    // Runs alongside the roll-up. The transform is reset at the end, or the next opening would
    // show the panel at 0.4 of its size.
    ui::Animation::animate(
        0.2, 0, ui::AnimationOption::CurveEaseIn, [panel] { panel->setTransform(ui::Transform::scale(0.4, 0.4)); },
        [panel](bool) { panel->setTransform(ui::Transform::identity()); });
}

}
