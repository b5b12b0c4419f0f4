/*
 * Keeps the rows of a year, a month and a day wheel consistent and holds the two limits for
 * reported moments. A change of year or month moves its index first and then recounts the days,
 * which pulls the day index back into the new month. The limits don't affect the rows: they act
 * only on moments passed to passedLimit or clamped.
 */
#include "firna/common/widgets/FNDateWheel.h"

#include "platform/core/Calendar.h"

#include <algorithm>

namespace {

long clampRow(long row, long count)
{
    // An empty wheel gives row 0; std::clamp must not be called with an upper bound below its
    // lower one.
    return count <= 0 ? 0 : std::clamp(row, 0L, count - 1);
}

}

FNDateWheel::FNDateWheel(long firstYear, long lastYear, bool zeroDayRow)
    : m_firstYear(firstYear)
    , m_lastYear(std::max(firstYear, lastYear))
    , m_zeroDayRow(zeroDayRow)
{
}

std::optional<int> FNDateWheel::daysOf(long year, long month)
{
    if (month < 1 || month > kMonthCount)
        return std::nullopt;
    return core::Calendar::daysInMonth(year, static_cast<int>(month));
}

void FNDateWheel::standOn(long year, long month, long day)
{
    m_yearIndex = clampRow(year - m_firstYear, yearCount());
    m_monthIndex = clampRow(month - 1, kMonthCount);
    // The days are counted from the clamped year and month, and before the day is placed. With
    // 2023 among the years, standOn(2023, 2, 31) counts 28 rows, so row 30 becomes row 27, the
    // 28th.
    daysFor(this->year(), this->month());
    m_dayIndex = m_zeroDayRow ? 0 : clampRow(day - 1, dayCount());
}

void FNDateWheel::selectYear(long row)
{
    m_yearIndex = clampRow(row, yearCount());
    daysFor(year(), month());
}

void FNDateWheel::selectMonth(long row)
{
    m_monthIndex = clampRow(row, kMonthCount);
    daysFor(year(), month());
}

void FNDateWheel::selectRunningMonth(long row)
{
    row = clampRow(row, runningMonthCount());
    // Row 14 gives year index 1 and month index 2, which is March of the second year.
    m_yearIndex = row / kMonthCount;
    m_monthIndex = row % kMonthCount;
    daysFor(year(), month());
}

void FNDateWheel::selectDay(long row)
{
    m_dayIndex = clampRow(row, dayCount());
}

void FNDateWheel::daysFor(long year, long month)
{
    if (auto days = daysOf(year, month))
        setDays(*days);
}

void FNDateWheel::setDays(int count)
{
    m_days = std::max(1, count);
    cutDay();
}

void FNDateWheel::cutDay()
{
    // The zero row counts as a row: with 30 days there are 31 rows, so index 31 is cut to 30,
    // which is still day 30.
    m_dayIndex = clampRow(m_dayIndex, dayCount());
}

void FNDateWheel::setMinLimit(std::optional<double> moment)
{
    // An empty value is ignored, so a limit can be moved but not taken away again.
    if (moment)
        m_minLimit = moment;
}

void FNDateWheel::setMaxLimit(std::optional<double> moment)
{
    if (moment)
        m_maxLimit = moment;
}

std::optional<double> FNDateWheel::passedLimit(double moment) const
{
    if (m_minLimit && moment < *m_minLimit)
        return m_minLimit;
    if (m_maxLimit && moment > *m_maxLimit)
        return m_maxLimit;
    return std::nullopt;
}

double FNDateWheel::clamped(double moment) const
{
    return passedLimit(moment).value_or(moment);
}
