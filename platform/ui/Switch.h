#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace ui {

// An on/off switch (51 × 31). A tap flips it and sends ValueChanged; setOn in code sends nothing.
class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(Rect frame = {});
    explicit Switch(Rect frame = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor;
    std::optional<Color> thumbTintColor;

    Size intrinsicContentSize() const override { return Size { 51, 31 }; }
    void touchesEnded(const Touch& touch) override;
    void describe(ViewDescription& d) const override;

private:
    bool m_on = false;
};

}
