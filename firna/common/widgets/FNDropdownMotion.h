#pragma once

#include "platform/ui/Color.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class View;
}

// How the app's dropdown panels open and close under their anchors.
namespace FNDropdownMotion {

// The two tap areas of a dropdown, added to it: `bgView` over the whole screen (transparent) and
// `bottomBgView` from `anchorBottom` down (in `bottomColor`, transparent when none); a tap on
// either runs `close`.
struct Masks {
    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::View> bottomBgView;
};
Masks addMasks(ui::View& dropdown, double anchorBottom, std::optional<ui::Color> bottomColor, std::function<void()> close);

// Puts the dropdown on the key window (in the style of the screen on top) and unrolls `panel`
// from height 0 to `height` in 0.3 s (linear) while `mask` (when given) fades in.
void open(const std::shared_ptr<ui::View>& dropdown, ui::View* mask, ui::View& panel, double height);
// Rolls `panel` up to height 0 in 0.2 s (linear) while `mask` fades out, then removes the
// dropdown; meanwhile the panel shrinks to 0.4 (ease-in) and is set back to full size after.
void close(const std::shared_ptr<ui::View>& dropdown, ui::View* mask, const std::shared_ptr<ui::View>& panel);

}
