#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A row of the mine tab's own screens (account security, personal data, emergency contact): a
// white band filled by one button titled with the caption (left), an arrow at the right and,
// when given, a value view just left of the arrow. The arrow and the value take no touches, so a
// tap anywhere on the row is the button's.
class FNMineRow : public ui::View {
public:
    static constexpr double Height = 56;

    // A row at `top`, the width of the screen less 15 on each side, with corner radius 10; the
    // button carries `tag`.
    static std::shared_ptr<FNMineRow> create(const std::string& caption, int tag, double top, double screenWidth);
    explicit FNMineRow(ui::Rect frame);

    std::shared_ptr<ui::Button> button;

    // Puts `value` (a label, an image view ...) at the row's right, `width` wide, vertically
    // centred at `height` high, left of the arrow.
    void setValueView(const std::shared_ptr<ui::View>& value, double width, double height);
    // A right-aligned value label in "#787C8B", regular 15.
    static std::shared_ptr<ui::Label> valueLabel(const std::string& identifier);
};
