#pragma once

#include "firna/common/widgets/CXCategory.h"
#include "firna/common/widgets/FNDateWheel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class PickerView;
class Label;
}

// The data object of CXDatePickerView: the column lists, the selection, the limits and the
// moment the wheels stand on. Years, months, days and the limits are an FNDateWheel (the one
// SWCenterDatePickerView keeps too); hours, minutes and seconds are plain indices.
//
// Styles (columns → pattern):
//   0 year month day hour minute second → "yyyy-MM-dd HH:mm:ss"
//   1 year month day hour minute        → "yyyy-MM-dd HH:mm"
//   2 running-month day hour minute     → "yyyy-MM-dd HH:mm"
//   3 year month day                    → "yyyy-MM-dd"
//   4 day hour minute                   → "dd HH:mm" (whole-day mode: days, hours, minutes)
//   5 year month                        → "yyyy-MM"
//   6 running-month day                 → "yyyy-MM-dd"
//   7 hour minute second                → "HH:mm:ss"
//   8 hour minute                       → "HH:mm"
//   any other: no columns               → "yyyy-MM-dd HH:mm"
// The running-month column is one row per month from January 1000 to December 2098; it is never
// materialised, rows are computed from their index.
class CXDatePickerViewManager {
public:
    enum class Column { Year,
        Month,
        RunningMonth,
        Day,
        Hour,
        Minute,
        Second };

    static constexpr int kFirstYear = 1000;
    static constexpr int kLastYear = 2099;
    static constexpr long kRunningMonthRows = 12L * 1099;

    // Sets the whole-day flag, the style and the start moment (nothing: now), then builds the
    // lists and applies the default limits (defaultConfig).
    CXDatePickerViewManager(unsigned long style, std::optional<CXDate> scrollToDate, bool zeroDay = false);

    // --- column lists and selection -----------------------------------------------------------
    std::vector<std::string> yearArray, monthArray, hourArray, minuteArray, secondArray;
    // "01" ... the selected month's last day ("00" first in whole-day mode).
    std::vector<std::string> dayArray() const;
    long hourIndex = 0, minuteIndex = 0, secondIndex = 0;
    long yearIndex() const { return m_wheel.yearIndex(); }
    long monthIndex() const { return m_wheel.monthIndex(); }
    long dayIndex() const { return m_wheel.dayIndex(); }
    const FNDateWheel& wheel() const { return m_wheel; }

    long yearCount() const { return static_cast<long>(yearArray.size()); }
    long monthCount() const { return static_cast<long>(monthArray.size()); }
    long dayCount() const { return m_wheel.dayCount(); }
    long hourCount() const { return static_cast<long>(hourArray.size()); }
    long minuteCount() const { return static_cast<long>(minuteArray.size()); }
    long secondCount() const { return static_cast<long>(secondArray.size()); }

    // --- moments -------------------------------------------------------------------------------
    // The current moment: empty in whole-day mode while the day wheel stands on "00".
    std::optional<CXDate> scrollToDate;
    const std::optional<CXDate>& maxLimitDate() const { return m_wheel.maxLimit(); }
    const std::optional<CXDate>& minLimitDate() const { return m_wheel.minLimit(); }
    // Store the limit, clamp the current moment to it and put the wheels on it. Nothing keeps
    // the previous limit.
    void setMaxLimitDate(std::optional<CXDate> date);
    void setMinLimitDate(std::optional<CXDate> date);

    // --- style ---------------------------------------------------------------------------------
    bool isZeroDay = false;
    unsigned long datePickerStyle() const { return m_datePickerStyle; }
    void setDatePickerStyle(unsigned long style);
    const std::string& dateFormatter() const { return m_dateFormatter; }
    const std::vector<std::string>& unitArray() const { return m_unitArray; }
    const std::vector<Column>& columns() const { return m_columns; }
    static std::vector<Column> columnsOfStyle(unsigned long style);

    // --- the wheel and the year label it drives -------------------------------------------------
    ui::PickerView* datePicker() const { return m_datePicker.lock().get(); }
    void setDatePicker(const std::shared_ptr<ui::PickerView>& picker);
    ui::Label* backYearView() const { return m_backYearView.lock().get(); }
    void setBackYearView(const std::shared_ptr<ui::Label>& label);

    // --- operations ----------------------------------------------------------------------------
    // Puts the selection (and the wheels) on a moment; nothing means now.
    void getNowDate(std::optional<CXDate> date, bool animated);
    // Days of a month as a count, or nothing for a month outside 1...12.
    static std::optional<int> numberOfDays(long year, long month);
    // The day list of `year`'s `month` (a month outside 1...12 leaves it as it was).
    void daysFromYear(long year, long month);
    void setdayArray(int count);
    // The day list of the selected year and month.
    void refreshDayArray();
    // Moves the month and year indices to a row of the running-month column.
    void yearChange(long row);
    // Rebuilds the current moment from the selection and springs back to a limit it passes.
    void refreshScrollToDate();
    // A wheel stopped on a row.
    void didSelectRow(long row, long component);

    std::vector<long> getNumberOfRowsInComponent();
    std::vector<long> indexArray() const;
    // The row a column stands on (running month: the month counted from January 1000).
    long selectedRowInComponent(long component) const;
    // The text of a row without unit; empty for a column beyond the style's columns.
    std::string textForRow(long row, long component) const;
    bool isSelectedRow(long row, long component) const;
    // The year shown in the background year label.
    std::string selectedYearText() const;

private:
    // Column lists, start moment, limits.
    void defaultConfig();
    void writeYearLabel();
    void reloadWheels();
    void scrollWheels(bool animated);
    std::string textAt(const std::vector<std::string>& list, long index) const;
    std::string dayText(long row) const;

    unsigned long m_datePickerStyle = 0;
    std::string m_dateFormatter;
    std::vector<std::string> m_unitArray;
    std::vector<Column> m_columns;
    FNDateWheel m_wheel;
    std::weak_ptr<ui::PickerView> m_datePicker;
    std::weak_ptr<ui::Label> m_backYearView;
};
