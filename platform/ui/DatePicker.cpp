/*
 * Keeps one moment in time and shows it as a row of wheels, turning rows into date fields and
 * back. The mode picks an ordered list of fields, and a wheel's component number is an index into
 * that list, so row counts, titles, selected rows and the user's choices must agree on that order.
 * A new date is first clamped to the limits, then syncWheels rebuilds the wheels from it. The
 * picker view in turn asks this object for rows and titles and reports the user's choice to
 * didSelectRow, the one place here that sends ValueChanged.
 */
#include "platform/ui/DatePicker.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <cstdio>

namespace ui {

std::shared_ptr<DatePicker> DatePicker::create(Rect frame) { return std::make_shared<DatePicker>(frame); }

DatePicker::DatePicker(Rect frame)
    : Control(frame)
    , m_date(core::Clock::shared().now())
    , m_picker(PickerView::create(Rect(0, 0, frame.width(), frame.height())))
{
    // Both links are set before syncWheels runs, because its reload and row selection work on the
    // rows this object reports.
    m_picker->setDataSource(this);
    m_picker->setDelegate(this);
    addSubview(m_picker);
    syncWheels();
}

// The position in the list is the component number used everywhere else: component 1 is the minute
// in Time mode but the month in the other two.
std::vector<DatePicker::Field> DatePicker::fields() const
{
    switch (m_mode) {
    case DatePickerMode::Date:
        return { Field::Year, Field::Month, Field::Day };
    case DatePickerMode::Time:
        return { Field::Hour, Field::Minute };
    case DatePickerMode::DateAndTime:
        return { Field::Year, Field::Month, Field::Day, Field::Hour, Field::Minute };
    }
    return {};
}

void DatePicker::setDatePickerMode(DatePickerMode mode)
{
    m_mode = mode;
    m_picker->reloadAllComponents();
    syncWheels();
}

// The maximum is tested last and so wins when the limits cross: with a minimum of 100 and a
// maximum of 50, a date of 70 becomes 100 and then 50.
double DatePicker::clamp(double date) const
{
    if (m_minimum && date < *m_minimum)
        date = *m_minimum;
    if (m_maximum && date > *m_maximum)
        date = *m_maximum;
    return date;
}

void DatePicker::setDate(double date, bool)
{
    m_date = clamp(date);
    syncWheels();
}

// Setting the current date again pulls it inside the new limit. Removing a limit later does not
// bring back the date it had before.
void DatePicker::setMinimumDate(std::optional<double> date)
{
    m_minimum = date;
    setDate(m_date);
}

void DatePicker::setMaximumDate(std::optional<double> date)
{
    m_maximum = date;
    setDate(m_date);
}

void DatePicker::syncWheels()
{
    auto c = m_calendar.components(m_date);
    auto f = fields();
    // The number of day rows depends on the year and month of m_date, so the reload comes before
    // any row is selected: from January to February the day wheel shrinks from 31 rows to 28 or
    // 29.
    m_picker->reloadAllComponents();
    for (size_t i = 0; i < f.size(); ++i) {
        long row = 0;
        switch (f[i]) {
        case Field::Year:
            row = static_cast<long>(c.year - FirstYear);
            break;
        case Field::Month:
            row = c.month - 1;
            break;
        case Field::Day:
            row = c.day - 1;
            break;
        case Field::Hour:
            row = c.hour;
            break;
        case Field::Minute:
            // The division rounds down: with an interval of 15, minute 50 selects row 3, which
            // reads 45, while m_date keeps its 50. An interval of 0 or less counts as 1, which
            // avoids dividing by zero.
            row = c.minute / std::max(1, minuteInterval);
            break;
        }
        m_picker->selectRow(row, static_cast<long>(i), false);
    }
    setNeedsLayout();
}

long DatePicker::numberOfComponentsInPickerView(PickerView&) { return static_cast<long>(fields().size()); }

long DatePicker::numberOfRowsInComponent(PickerView&, long component)
{
    auto f = fields();
    if (component < 0 || component >= static_cast<long>(f.size()))
        return 0;
    auto c = m_calendar.components(m_date);
    switch (f[static_cast<size_t>(component)]) {
    case Field::Year:
        // Both end years have a row, hence 2100 - 1900 + 1 = 201.
        return LastYear - FirstYear + 1;
    case Field::Month:
        return 12;
    case Field::Day:
        return core::Calendar::daysInMonth(c.year, c.month);
    case Field::Hour:
        return 24;
    case Field::Minute:
        return 60 / std::max(1, minuteInterval);
    }
    return 0;
}

// Uses the same row numbering as syncWheels: year row 124 reads 2024, and minute row 1 with an
// interval of 5 reads "05".
std::string DatePicker::titleForRow(PickerView&, long row, long component)
{
    auto f = fields();
    if (component < 0 || component >= static_cast<long>(f.size()))
        return {};
    char buf[32];
    switch (f[static_cast<size_t>(component)]) {
    case Field::Year:
        std::snprintf(buf, sizeof buf, "%ld年", row + FirstYear);
        break;
    case Field::Month:
        std::snprintf(buf, sizeof buf, "%ld月", row + 1);
        break;
    case Field::Day:
        std::snprintf(buf, sizeof buf, "%ld日", row + 1);
        break;
    case Field::Hour:
        std::snprintf(buf, sizeof buf, "%02ld", row);
        break;
    case Field::Minute:
        std::snprintf(buf, sizeof buf, "%02ld", row * std::max(1, minuteInterval));
        break;
    }
    return buf;
}

void DatePicker::didSelectRow(PickerView&, long row, long component)
{
    auto f = fields();
    if (component < 0 || component >= static_cast<long>(f.size()))
        return;
    auto c = m_calendar.components(m_date);
    switch (f[static_cast<size_t>(component)]) {
    case Field::Year:
        c.year = row + FirstYear;
        break;
    case Field::Month:
        c.month = static_cast<int>(row) + 1;
        break;
    case Field::Day:
        c.day = static_cast<int>(row) + 1;
        break;
    case Field::Hour:
        c.hour = static_cast<int>(row);
        break;
    case Field::Minute:
        c.minute = static_cast<int>(row) * std::max(1, minuteInterval);
        break;
    }
    // The day is cut before the date is built: turning the month from 31 January 2023 to February
    // gives the 28th, not a day that does not exist.
    c.day = std::min(c.day, core::Calendar::daysInMonth(c.year, c.month));
    // When the fields give no moment, m_date stays as it was and the syncWheels below turns the
    // wheel back. A clamped date moves the wheels in the same way.
    if (auto moment = m_calendar.dateFromComponents(c))
        m_date = clamp(*moment);
    syncWheels();
    // Layout is finished before the action is sent, so a handler finds the wheels and the date in
    // step.
    layoutIfNeeded();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void DatePicker::userSelectRow(long row, long component) { m_picker->userSelectRow(row, component); }

void DatePicker::layoutSubviews() { m_picker->setFrame(bounds()); }

// Prints the fields of the current mode: 5 March 2024 at 08:05 reads "2024-03-05", "08:05" or
// "2024-03-05 08:05".
void DatePicker::describe(ViewDescription& d) const
{
    auto c = m_calendar.components(m_date);
    char buf[64];
    switch (m_mode) {
    case DatePickerMode::Date:
        std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(c.year), c.month, c.day);
        break;
    case DatePickerMode::Time:
        std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
        break;
    case DatePickerMode::DateAndTime:
        std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d %02d:%02d", static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute);
        break;
    }
    d.attribute("date", buf);
    Control::describe(d);
}

}
