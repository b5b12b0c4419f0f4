#pragma once

#include "firna/common/widgets/FNDateWheel.h"
#include "firna/common/widgets/FNWheelSheet.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/PickerView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
}

// Receives the choice of an SWCenterDatePickerView. Both operations are optional: a delegate
// that leaves the one of the picker's form alone hears nothing.
class SWCenterDatePickerViewDelegate : public ui::DelegateProtocol {
public:
    // Year-month form: "2024-03", "2024", "03".
    virtual void selectWithSelectTime(const std::string& /*selectTime*/, const std::string& /*year*/, const std::string& /*month*/) { }
    // Year-month-day form: "2024-03-5", "2024", "03", "5" (the day without leading zero).
    virtual void selectWithSelectTime(const std::string& /*selectTime*/, const std::string& /*year*/, const std::string& /*month*/,
        const std::string& /*day*/) { }
};

// A popup with two wheels (year, month) or three (year, month, day) on a white card (FNWheelSheet's
// wheel and buttons) that pops in above the bottom of the screen. A screen makes one when it loads, presets it and shows the same
// picker at each tap of its date button; the wheels keep the last choice between showings.
//
//   m_datePicker = SWCenterDatePickerView::initDatePickerViewWithType(0, this);
//   m_datePicker->setCurrentTime("2024-03");
//   ...
//   m_datePicker->showDatePickerView();
//
// Years run from 1970 to the year in which the picker is made. The wheels' years, months and days
// are an FNDateWheel (as CXDatePickerView's are); the picker writes its rows as "2024年", "03月", "5日".
class SWCenterDatePickerView : public FNWheelSheet {
public:
    static constexpr long kFirstYear = 1970;

    // viewType 0: year and month; any other value: year, month and day. Starts on today.
    static std::shared_ptr<SWCenterDatePickerView> initDatePickerViewWithType(unsigned long viewType,
        SWCenterDatePickerViewDelegate* Delegate);

    void setDelegate(SWCenterDatePickerViewDelegate* delegate) { m_delegate = delegate; }
    SWCenterDatePickerViewDelegate* delegate() const { return m_delegate.get(); }

    // Presets the wheels with "yyyy-MM" (year-month form) or "yyyy-MM-dd"; a text that does not
    // read turns them to today. An empty text changes nothing.
    void setCurrentTime(const std::string& text);
    // On the first window of the active app, with the card popping in. Not shown while the app
    // is not active.
    void showDatePickerView();
    // Off the window at once.
    void dismiss();

    // A touch ending outside the card closes the picker.
    void touchesEnded(const ui::Touch& touch) override;

    // For tests: the wheels' texts and the texts chosen and preset.
    struct TestView {
        const std::vector<std::string>& yearArray;
        std::vector<std::string> dayArray;
        const std::string& dateStr;
        const std::string& currentTime;
    };
    TestView testView() const { return { yearArray, dayArray(), dateStr, currentTime }; }

    // --- Wheel data source and delegate
    long numberOfComponentsInPickerView(ui::PickerView&) override;
    long numberOfRowsInComponent(ui::PickerView&, long component) override;
    double widthForComponent(ui::PickerView&, long component) override;
    double rowHeightForComponent(ui::PickerView&, long component) override;
    std::shared_ptr<ui::View> viewForRow(ui::PickerView&, long row, long component, std::shared_ptr<ui::View> reusing) override;
    void didSelectRow(ui::PickerView&, long row, long component) override;

private:
    // The card, made on first use.
    const std::shared_ptr<ui::View>& bgView();
    // Hands the selection to the delegate and goes off the window.
    void sureBtnClick();
    // Pop-in: the view's scale through 0.1, 1.2, 0.9 and 1.0 over `dur` seconds.
    void exChangeOut(ui::View& view, double dur);
    // Turns the wheels to a moment (nothing: now).
    void getNowDate(std::optional<double> date, bool animated);
    void DaysfromYear(long year, long month);
    void configDayArrayWithDaysNumber(int count);
    // "1" ... the selected month's last day.
    std::vector<std::string> dayArray() const;
    bool hasDayColumn() const { return viewType != 0; }
    // k: the screen width (or height on a tablet-wide screen) over 375.
    static double unit();
    void buildSheet();
    std::string textAt(const std::vector<std::string>& list, long index) const;

    std::vector<std::string> yearArray; // "1970" ... this year
    std::vector<std::string> monthArray; // "01" ... "12"
    std::optional<FNDateWheel> m_wheel; // from 1970 to this year, made with the picker
    std::string dateStr; // the last chosen or preset text
    std::string currentTime; // the preset text
    unsigned long viewType = 0;
    std::shared_ptr<ui::View> m_bgView;
    ui::DelegateRef<SWCenterDatePickerViewDelegate> m_delegate;
};
