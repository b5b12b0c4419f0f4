/*
 * Turns a style number into wheel columns and keeps the selected rows in step with one moment.
 * Data runs both ways: getNowDate splits a moment into indices and scrolls the wheels, while a
 * wheel that stops enters through didSelectRow, which changes an index and has refreshScrollToDate
 * build the moment anew. Year, month, day and the limits sit in m_wheel, the time of day in three
 * plain indices. The picker and the year label are held weakly and may be absent, so the selection
 * works before either is attached; their setters bring them up to date.
 */
#include "firna/common/widgets/CXDatePickerViewManager.h"

#include "platform/core/Clock.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kMomentPattern = "yyyy-MM-dd HH:mm:ss";

// Pads to two places, so 7 gives "07"; a longer number keeps its digits. The buffer holds the
// longest 64-bit value with sign and terminator, 21 characters.
std::string twoDigits(long value)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02ld", value);
    return buf;
}

// Both ends are included: 0 to 23 gives 24 entries. `to` must not be below from - 1, as the size
// passed to reserve would wrap to a huge number.
std::vector<std::string> twoDigitList(long from, long to)
{
    std::vector<std::string> list;
    list.reserve(static_cast<size_t>(to - from + 1));
    for (long v = from; v <= to; ++v)
        list.push_back(twoDigits(v));
    return list;
}

// Without the early return an empty column would give std::clamp an upper bound of -1 below its
// lower bound of 0, which is undefined.
long clampIndex(long index, long count)
{
    if (count <= 0)
        return 0;
    return std::clamp(index, 0L, count - 1);
}

}

// The whole-day flag has to be set before the body runs, because setDatePickerStyle picks the
// units of style 4 by it.
CXDatePickerViewManager::CXDatePickerViewManager(unsigned long style, std::optional<CXDate> date, bool zeroDay)
    : scrollToDate(date)
    , isZeroDay(zeroDay)
    , m_wheel(kFirstYear, kLastYear, zeroDay)
{
    setDatePickerStyle(style);
    defaultConfig();
}

// The position in the returned list is the component number the wheel passes back, so the order
// here decides which index didSelectRow changes.
std::vector<CXDatePickerViewManager::Column> CXDatePickerViewManager::columnsOfStyle(unsigned long style)
{
    using C = Column;
    switch (style) {
    case 0:
        return { C::Year, C::Month, C::Day, C::Hour, C::Minute, C::Second };
    case 1:
        return { C::Year, C::Month, C::Day, C::Hour, C::Minute };
    case 2:
        return { C::RunningMonth, C::Day, C::Hour, C::Minute };
    case 3:
        return { C::Year, C::Month, C::Day };
    case 4:
        return { C::Day, C::Hour, C::Minute };
    case 5:
        return { C::Year, C::Month };
    case 6:
        return { C::RunningMonth, C::Day };
    case 7:
        return { C::Hour, C::Minute, C::Second };
    case 8:
        return { C::Hour, C::Minute };
    default:
        return {};
    }
}

// Unit i belongs to column i, so a change to a style's columns needs the same change to its units
// here. The indices and the picker are not touched.
void CXDatePickerViewManager::setDatePickerStyle(unsigned long style)
{
    m_datePickerStyle = style;
    m_columns = columnsOfStyle(style);
    switch (style) {
    case 0:
        m_dateFormatter = "yyyy-MM-dd HH:mm:ss";
        m_unitArray = { "年", "月", "日", "时", "分", "秒" };
        break;
    case 1:
        m_dateFormatter = "yyyy-MM-dd HH:mm";
        m_unitArray = { "年", "月", "日", "时", "分" };
        break;
    case 2:
        m_dateFormatter = "yyyy-MM-dd HH:mm";
        m_unitArray = { "月", "日", "时", "分" };
        break;
    case 3:
        m_dateFormatter = "yyyy-MM-dd";
        m_unitArray = { "年", "月", "日" };
        break;
    case 4:
        m_dateFormatter = "dd HH:mm";
        m_unitArray = isZeroDay ? std::vector<std::string> { "天", "时", "分" } : std::vector<std::string> { "日", "时", "分" };
        break;
    case 5:
        m_dateFormatter = "yyyy-MM";
        m_unitArray = { "年", "月" };
        break;
    case 6:
        m_dateFormatter = "yyyy-MM-dd";
        m_unitArray = { "月", "日" };
        break;
    case 7:
        m_dateFormatter = "HH:mm:ss";
        m_unitArray = { "时", "分", "秒" };
        break;
    case 8:
        m_dateFormatter = "HH:mm";
        m_unitArray = { "时", "分" };
        break;
    default:
        m_dateFormatter = "yyyy-MM-dd HH:mm";
        m_unitArray = {};
        break;
    }
}

void CXDatePickerViewManager::defaultConfig()
{
    // Must come first: the day list below is derived from this moment, and the limit setters clamp
    // it.
    if (!scrollToDate)
        scrollToDate = core::Clock::shared().now();

    // The index of a year is its distance from 1000, so "2025" sits at 1025 and the last entry,
    // "2099", at 1099.
    yearArray.clear();
    yearArray.reserve(kLastYear - kFirstYear + 1);
    for (long y = kFirstYear; y <= kLastYear; ++y)
        yearArray.push_back(std::to_string(y));
    // Months start at 1, so index 2 is "03"; in the three time lists the index equals the value.
    monthArray = twoDigitList(1, 12);
    hourArray = twoDigitList(0, 23);
    minuteArray = twoDigitList(0, 59);
    secondArray = twoDigitList(0, 59);
    daysFromYear(CXCategory::cx_year(*scrollToDate), CXCategory::cx_month(*scrollToDate));

    // Each setter clamps the current moment and puts the selection on it.
    setMaxLimitDate(CXCategory::cx_date("2099-12-31 23:59:00", kMomentPattern));
    setMinLimitDate(CXCategory::cx_date("1000-01-01 00:00:00", kMomentPattern));
}

// An empty argument is ignored and the former limit stays in force. The moment is clamped before
// getNowDate, which checks no limits itself. Without a current moment the selection goes to now.
void CXDatePickerViewManager::setMaxLimitDate(std::optional<CXDate> date)
{
    if (!date)
        return;
    m_wheel.setMaxLimit(date);
    if (scrollToDate)
        scrollToDate = m_wheel.clamped(*scrollToDate);
    getNowDate(scrollToDate, false);
}

void CXDatePickerViewManager::setMinLimitDate(std::optional<CXDate> date)
{
    if (!date)
        return;
    m_wheel.setMinLimit(date);
    if (scrollToDate)
        scrollToDate = m_wheel.clamped(*scrollToDate);
    getNowDate(scrollToDate, false);
}

// Positions the new picker at once and without animation, since moves made before it was attached
// had no wheel to act on.
void CXDatePickerViewManager::setDatePicker(const std::shared_ptr<ui::PickerView>& picker)
{
    m_datePicker = picker;
    getNowDate(scrollToDate, false);
}

void CXDatePickerViewManager::setBackYearView(const std::shared_ptr<ui::Label>& label)
{
    m_backYearView = label;
    writeYearLabel();
}

// Moves the selection but leaves scrollToDate alone, so a caller that wants the moment kept must
// store it. The indices are set before scrollWheels, which takes its target rows from them.
void CXDatePickerViewManager::getNowDate(std::optional<CXDate> date, bool animated)
{
    CXDate moment = date ? *date : core::Clock::shared().now();
    auto parts = CXCategory::currentCalendar().components(moment);
    m_wheel.standOn(parts.year, parts.month, parts.day);
    // Whole-day mode measures a duration, so the moment's time of day is dropped.
    if (isZeroDay) {
        hourIndex = minuteIndex = secondIndex = 0;
    } else {
        hourIndex = parts.hour;
        minuteIndex = parts.minute;
        secondIndex = parts.second;
    }
    writeYearLabel();
    scrollWheels(animated);
}

std::optional<int> CXDatePickerViewManager::numberOfDays(long year, long month)
{
    return FNDateWheel::daysOf(year, month);
}

void CXDatePickerViewManager::daysFromYear(long year, long month)
{
    m_wheel.daysFor(year, month);
}

void CXDatePickerViewManager::setdayArray(int count)
{
    m_wheel.setDays(count);
}

void CXDatePickerViewManager::refreshDayArray()
{
    m_wheel.daysFor(m_wheel.year(), m_wheel.month());
}

std::vector<std::string> CXDatePickerViewManager::dayArray() const
{
    std::vector<std::string> days;
    for (long row = 0; row < dayCount(); ++row)
        days.push_back(dayText(row));
    return days;
}

// Row 0 is "01", or "00" in whole-day mode. A row outside the day list gives an empty text.
std::string CXDatePickerViewManager::dayText(long row) const
{
    if (row < 0 || row >= dayCount())
        return {};
    return twoDigits(row + (isZeroDay ? 0 : 1));
}

// One row carries both year and month: row 12302 is 1025 years and 2 months past January 1000,
// thus March 2025. Rows are held to 0 to 13187.
void CXDatePickerViewManager::yearChange(long row)
{
    m_wheel.selectRunningMonth(clampIndex(row, kRunningMonthRows));
}

// The index changes first; the wheels reload next, as a new month or year can change the number of
// days; the moment is rebuilt last and may scroll the wheels back to a limit.
void CXDatePickerViewManager::didSelectRow(long row, long component)
{
    if (component < 0 || component >= static_cast<long>(m_columns.size()))
        return;
    switch (m_columns[static_cast<size_t>(component)]) {
    case Column::Year:
        m_wheel.selectYear(row);
        writeYearLabel();
        break;
    case Column::Month:
        m_wheel.selectMonth(row);
        break;
    case Column::RunningMonth:
        yearChange(row);
        writeYearLabel();
        break;
    case Column::Day:
        m_wheel.selectDay(row);
        break;
    case Column::Hour:
        hourIndex = clampIndex(row, hourCount());
        break;
    case Column::Minute:
        minuteIndex = clampIndex(row, minuteCount());
        break;
    case Column::Second:
        secondIndex = clampIndex(row, secondCount());
        break;
    }
    reloadWheels();
    refreshScrollToDate();
}

// Reads the selection with the full pattern, then cuts it to the style's. Year and month take part
// even if the style has no such columns: in style 8 a selection on 3 March 2025 at 09:05:00 is
// read as "2025-03-03 09:05:00" before the cut to "HH:mm".
void CXDatePickerViewManager::refreshScrollToDate()
{
    std::string text = textAt(yearArray, yearIndex()) + "-" + textAt(monthArray, monthIndex()) + "-" + dayText(dayIndex())
        + " " + textAt(hourArray, hourIndex) + ":" + textAt(minuteArray, minuteIndex) + ":" + textAt(secondArray, secondIndex);
    // Cleared first, so a text that can't be read leaves no stale moment behind.
    scrollToDate = std::nullopt;
    if (auto read = CXCategory::cx_date(text, kMomentPattern))
        scrollToDate = CXCategory::cx_dateWithFormatter(*read, m_dateFormatter);
    if (!scrollToDate)
        return; // whole-day mode on "00": no moment, nothing to clamp
    if (auto limit = m_wheel.passedLimit(*scrollToDate)) {
        // Stored here because getNowDate only moves the indices and wheels.
        scrollToDate = limit;
        getNowDate(scrollToDate, true);
    }
}

// Refreshes the day list first, so the day column's count fits the selected month; this is why the
// method isn't const.
std::vector<long> CXDatePickerViewManager::getNumberOfRowsInComponent()
{
    refreshDayArray();
    std::vector<long> counts;
    for (Column column : m_columns) {
        switch (column) {
        case Column::Year:
            counts.push_back(yearCount());
            break;
        case Column::Month:
            counts.push_back(monthCount());
            break;
        case Column::RunningMonth:
            counts.push_back(kRunningMonthRows);
            break;
        case Column::Day:
            counts.push_back(dayCount());
            break;
        case Column::Hour:
            counts.push_back(hourCount());
            break;
        case Column::Minute:
            counts.push_back(minuteCount());
            break;
        case Column::Second:
            counts.push_back(secondCount());
            break;
        }
    }
    return counts;
}

std::vector<long> CXDatePickerViewManager::indexArray() const
{
    std::vector<long> indices;
    for (Column column : m_columns) {
        switch (column) {
        case Column::Year:
            indices.push_back(yearIndex());
            break;
        case Column::Month:
        // Gives the month within its year, not the row on the wheel; selectedRowInComponent
        // handles this column apart.
        case Column::RunningMonth:
            indices.push_back(monthIndex());
            break;
        case Column::Day:
            indices.push_back(dayIndex());
            break;
        case Column::Hour:
            indices.push_back(hourIndex);
            break;
        case Column::Minute:
            indices.push_back(minuteIndex);
            break;
        case Column::Second:
            indices.push_back(secondIndex);
            break;
        }
    }
    return indices;
}

// For March 2025 indexArray holds 2, where the running-month wheel needs row 12302.
long CXDatePickerViewManager::selectedRowInComponent(long component) const
{
    if (component < 0 || component >= static_cast<long>(m_columns.size()))
        return 0;
    if (m_columns[static_cast<size_t>(component)] == Column::RunningMonth)
        return clampIndex(m_wheel.runningMonthRow(), kRunningMonthRows);
    return indexArray()[static_cast<size_t>(component)];
}

std::string CXDatePickerViewManager::textForRow(long row, long component) const
{
    if (component < 0 || component >= static_cast<long>(m_columns.size()) || row < 0)
        return {};
    switch (m_columns[static_cast<size_t>(component)]) {
    case Column::Year:
        return textAt(yearArray, row);
    case Column::Month:
        return textAt(monthArray, row);
    case Column::RunningMonth:
        // Rows repeat the twelve months: 12302 % 12 is 2, which is "03".
        return textAt(monthArray, row % 12);
    case Column::Day:
        return dayText(row);
    case Column::Hour:
        return textAt(hourArray, row);
    case Column::Minute:
        return textAt(minuteArray, row);
    case Column::Second:
        return textAt(secondArray, row);
    }
    return {};
}

bool CXDatePickerViewManager::isSelectedRow(long row, long component) const
{
    if (component < 0 || component >= static_cast<long>(m_columns.size()))
        return false;
    // Only the month is compared, so rows 12290 and 12302, March 2024 and March 2025, both count
    // as selected.
    if (m_columns[static_cast<size_t>(component)] == Column::RunningMonth)
        return row % 12 == monthIndex();
    return row == indexArray()[static_cast<size_t>(component)];
}

std::string CXDatePickerViewManager::selectedYearText() const
{
    return textAt(yearArray, yearIndex());
}

// An index outside the list gives an empty text, so callers may pass a row unchecked.
std::string CXDatePickerViewManager::textAt(const std::vector<std::string>& list, long index) const
{
    if (index < 0 || index >= static_cast<long>(list.size()))
        return {};
    return list[static_cast<size_t>(index)];
}

void CXDatePickerViewManager::writeYearLabel()
{
    if (auto label = m_backYearView.lock())
        label->setText(selectedYearText());
}

void CXDatePickerViewManager::reloadWheels()
{
    if (auto picker = m_datePicker.lock())
        picker->reloadAllComponents();
}

// The reload goes first so that the rows are selected against the new month's day count and not
// the former one.
void CXDatePickerViewManager::scrollWheels(bool animated)
{
    auto picker = m_datePicker.lock();
    if (!picker)
        return;
    picker->reloadAllComponents();
    for (long c = 0; c < static_cast<long>(m_columns.size()); ++c)
        picker->selectRow(selectedRowInComponent(c), c, animated);
}
