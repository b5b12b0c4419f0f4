#pragma once

#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
}

// What the two date pickers (CXDatePickerView, SWCenterDatePickerView) stand on: a full-screen
// view with the wheel ("datePicker"), whose data source and delegate the picker is, and a white
// card's "取消" and "确定" buttons (17-point titles scaled to the screen, "#787C8B" and "#2E6BE5",
// corners 4 % of the screen's width), side by side at the card's foot. The wheel is let go of its
// data source and delegate when the sheet goes: it may outlive it for a moment (a reused row view).
class FNWheelSheet : public ui::View, protected ui::PickerViewDataSource, protected ui::PickerViewDelegate {
public:
    FNWheelSheet();
    ~FNWheelSheet() override;

protected:
    const std::shared_ptr<ui::PickerView>& wheel() const { return m_wheel; }

    struct CardButtons {
        std::shared_ptr<ui::Button> cancel;
        std::shared_ptr<ui::Button> confirm;
    };
    // The two buttons, added to `card` under the identifiers given (their places: placeCardButtons).
    static CardButtons addCardButtons(ui::View& card, const char* cancelIdentifier, const char* confirmIdentifier);
    // Places the buttons at the foot of `card`, "取消" on the left and "确定" on the right, 176 by
    // 35 and 17 above the card's bottom on a 375-point screen; gives back their top.
    static double placeCardButtons(const ui::View& card, ui::Button* cancel, ui::Button* confirm);

private:
    std::shared_ptr<ui::PickerView> m_wheel;
};
