#pragma once

#include "platform/core/Calendar.h"
#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"

#include <optional>

namespace ui {

enum class DatePickerMode { Time,
    Date,
    DateAndTime };
enum class DatePickerStyle { Automatic,
    Wheels,
    Compact,
    Inline };

// The platform's date picker as wheels (Chinese labels, 24-hour clock), on the local time zone:
//   Date:        year "2024年", month "3月", day "5日"
//   Time:        hour "08", minute "05"
//   DateAndTime: year, month, day, hour, minute
// Years run from 1900 to 2100. A wheel the user turns moves the date, keeping the other fields
// (a day past the month's end becomes its last day), then clamps it to the minimum and maximum
// and sends ValueChanged. The date keeps the fields the mode does not show (the time of day in
// date mode, the day in time mode); seconds are kept as they are.
class DatePicker : public Control, private PickerViewDataSource, private PickerViewDelegate {
public:
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2100;

    static std::shared_ptr<DatePicker> create(Rect frame = {});
    explicit DatePicker(Rect frame = {});

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode);
    std::string locale = "zh_CN";
    DatePickerStyle preferredDatePickerStyle = DatePickerStyle::Automatic;
    int minuteInterval = 1;

    // Seconds since 1970.
    double date() const { return m_date; }
    void setDate(double date, bool animated = false);
    std::optional<double> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<double> date);
    std::optional<double> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<double> date);

    PickerView& pickerView() { return *m_picker; }
    // The user turns a wheel (component as in the mode's list above).
    void userSelectRow(long row, long component);

    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;
    bool dumpsSubviews() const override { return false; }

private:
    enum class Field { Year,
        Month,
        Day,
        Hour,
        Minute };
    std::vector<Field> fields() const;
    void syncWheels();
    double clamp(double date) const;

    long numberOfComponentsInPickerView(PickerView&) override;
    long numberOfRowsInComponent(PickerView&, long component) override;
    std::string titleForRow(PickerView&, long row, long component) override;
    void didSelectRow(PickerView&, long row, long component) override;

    DatePickerMode m_mode = DatePickerMode::DateAndTime;
    double m_date;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    core::Calendar m_calendar;
    std::shared_ptr<PickerView> m_picker;
};

}
