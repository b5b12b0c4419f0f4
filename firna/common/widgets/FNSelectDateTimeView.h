#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class DatePicker;
}

// The bottom sheet with the platform's wheel date picker: a calendar date, or a time of day
// when `dateType` is 1. OK hands the picker's full moment (seconds since 1970) to the block and
// closes; the caller keeps the part it formats ("yyyy-MM-dd" or "HH:mm") and checks ranges.
//
//   FNSelectDateTimeView::initDataType(1, [](double moment) { ... })->show();
class FNSelectDateTimeView : public FNBasePopupView {
public:
    using Block = std::function<void(double)>;

    static std::shared_ptr<FNSelectDateTimeView> initDataType(int dateType, Block Click);

    Block block;

    void setAlertView() override;

private:
    // OK: logs the sender's tag; with a block, hands it the picked moment and closes. Without
    // a block nothing happens.
    void touchUpInside(ui::Button& sender);

    int dateType = 0;
    std::shared_ptr<ui::DatePicker> datePicker;
};
