#pragma once

#include <optional>

// The year, month and day wheels of a date picker as numbers, without views: the years from the
// first to the last, the twelve months, the days of the month shown (28 to 31, and in the
// whole-day mode of a duration picker a "0" row before day 1), which row each wheel stands on,
// and the earliest and latest moment a picker may report. Both date pickers (CXDatePickerView
// through CXDatePickerViewManager, and SWCenterDatePickerView) keep their wheels in one of these
// and only write its rows as texts.
//
//   FNDateWheel wheel(1970, 2024);
//   wheel.standOn(2024, 1, 31);
//   wheel.selectMonth(1);            // February 2024: the day is cut to the 29th
//   wheel.day();                     // 29
//
// Every index stays on a row: a year outside the years stands on the nearest one, a row past a
// wheel's end on its last row, and moving the year or the month cuts the day to the new month.
class FNDateWheel {
public:
    static constexpr long kMonthCount = 12;

    // The years from `firstYear` to `lastYear` (at least one); `zeroDayRow`: a row "0" before
    // day 1 (the day wheel of a duration in whole days), where a new selection of a day starts.
    FNDateWheel(long firstYear, long lastYear, bool zeroDayRow = false);

    // Days of a month as a count (the Gregorian calendar), or nothing for a month outside 1...12.
    static std::optional<int> daysOf(long year, long month);

    long firstYear() const { return m_firstYear; }
    long lastYear() const { return m_lastYear; }
    bool hasZeroDayRow() const { return m_zeroDayRow; }

    // --- rows
    long yearCount() const { return m_lastYear - m_firstYear + 1; }
    // The day wheel's rows: the days of the month last counted (daysFor), with the zero row.
    long dayCount() const { return m_days + (m_zeroDayRow ? 1 : 0); }
    // The running-month wheel: one row per month from January of the first year.
    long runningMonthCount() const { return yearCount() * kMonthCount; }

    // --- where the wheels stand
    long yearIndex() const { return m_yearIndex; }
    long monthIndex() const { return m_monthIndex; }
    long dayIndex() const { return m_dayIndex; }
    long year() const { return m_firstYear + m_yearIndex; }
    long month() const { return m_monthIndex + 1; }
    // The day of the month (0 on the zero row).
    long day() const { return m_dayIndex + (m_zeroDayRow ? 0 : 1); }
    long runningMonthRow() const { return m_yearIndex * kMonthCount + m_monthIndex; }

    // Stands on a calendar day: the year on the nearest of the years, the month on 1...12, the
    // day cut to the month's days (in whole-day mode on the zero row).
    void standOn(long year, long month, long day);
    // A wheel stopped on a row (clamped onto the wheel); year and month cut the day.
    void selectYear(long row);
    void selectMonth(long row);
    void selectRunningMonth(long row);
    void selectDay(long row);
    // Counts the day rows of `year`'s `month` and cuts the day to them; a month outside 1...12
    // changes nothing.
    void daysFor(long year, long month);
    // The day wheel holds `count` days (at least one); the day is cut to them.
    void setDays(int count);

    // --- limits: the earliest and latest moment (seconds since 1970) a picker reports
    const std::optional<double>& minLimit() const { return m_minLimit; }
    const std::optional<double>& maxLimit() const { return m_maxLimit; }
    // Nothing keeps the limit as it was.
    void setMinLimit(std::optional<double> moment);
    void setMaxLimit(std::optional<double> moment);
    // The limit that `moment` passes (the earliest when it is before it, the latest when after),
    // or nothing when it stands within both.
    std::optional<double> passedLimit(double moment) const;
    // `moment` brought within the limits.
    double clamped(double moment) const;

private:
    void cutDay();

    long m_firstYear;
    long m_lastYear;
    bool m_zeroDayRow;
    long m_days = 31;
    long m_yearIndex = 0;
    long m_monthIndex = 0;
    long m_dayIndex = 0;
    std::optional<double> m_minLimit;
    std::optional<double> m_maxLimit;
};
