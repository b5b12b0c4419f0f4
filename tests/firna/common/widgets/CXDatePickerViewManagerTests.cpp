/*
 * Drives the model behind a date picker without any view. A style number fixes the columns, and
 * the start date, or the clock's now if none is given, becomes one row index per column. Calling
 * didSelectRow with a row and a column then moves one wheel; the day list, the cut to the month's
 * length and the limits follow, and scrollToDate holds the resulting moment. The fixture pins the
 * time zone and the clock, which makes default starts and all texts repeatable. The last test
 * covers the date helpers that the others use for parsing and formatting.
 */
#include "PickerTestZone.h"
#include "TestClock.h"
#include "firna/common/widgets/CXCategory.h"
#include "firna/common/widgets/CXDatePickerViewManager.h"

#include <gtest/gtest.h>

namespace {

// 2024-06-15 10:20:30 in Beijing time.
constexpr double kStart = 1718418030.0;

// Parses in the current time zone, so it gives the intended moments while the fixture's zone is in
// force.
CXDate at(const std::string& text)
{
    auto date = CXCategory::cx_date(text, "yyyy-MM-dd HH:mm:ss");
    // A fatal assertion cannot be used in a function that returns a value, so a bad text is
    // recorded as a failure and 0 is returned.
    EXPECT_TRUE(date.has_value()) << text;
    return date.value_or(0);
}

// Takes an optional because the picker may hold no moment; "(none)" cannot be mistaken for a
// formatted date.
std::string text(const std::optional<CXDate>& date, const std::string& pattern = "yyyy-MM-dd HH:mm:ss")
{
    return date ? CXCategory::cx_stringWithFormat(*date, pattern) : "(none)";
}

using Column = CXDatePickerViewManager::Column;

class DatePickerManager : public ::testing::Test {
protected:
    pickers_test::BeijingTime zone;
    // A manager created without a date therefore starts at 2024-06-15 10:20:30.
    testing_support::VirtualTime time { kStart };
};

struct StyleRow {
    unsigned long style;
    std::vector<Column> columns;
    std::string pattern;
    std::vector<std::string> units;
};

TEST_F(DatePickerManager, EachStyleFixesColumnsPatternAndUnits)
{
    using C = Column;
    // Styles 2 and 6 have no year column, yet their patterns contain the year, because the running
    // month wheel carries it. Numbers without a style, such as 42, get no columns but still a
    // pattern.
    const StyleRow table[] = {
        { 0, { C::Year, C::Month, C::Day, C::Hour, C::Minute, C::Second }, "yyyy-MM-dd HH:mm:ss", { "年", "月", "日", "时", "分", "秒" } },
        { 1, { C::Year, C::Month, C::Day, C::Hour, C::Minute }, "yyyy-MM-dd HH:mm", { "年", "月", "日", "时", "分" } },
        { 2, { C::RunningMonth, C::Day, C::Hour, C::Minute }, "yyyy-MM-dd HH:mm", { "月", "日", "时", "分" } },
        { 3, { C::Year, C::Month, C::Day }, "yyyy-MM-dd", { "年", "月", "日" } },
        { 4, { C::Day, C::Hour, C::Minute }, "dd HH:mm", { "日", "时", "分" } },
        { 5, { C::Year, C::Month }, "yyyy-MM", { "年", "月" } },
        { 6, { C::RunningMonth, C::Day }, "yyyy-MM-dd", { "月", "日" } },
        { 7, { C::Hour, C::Minute, C::Second }, "HH:mm:ss", { "时", "分", "秒" } },
        { 8, { C::Hour, C::Minute }, "HH:mm", { "时", "分" } },
        { 9, {}, "yyyy-MM-dd HH:mm", {} },
        { 42, {}, "yyyy-MM-dd HH:mm", {} },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.style);
        CXDatePickerViewManager manager(row.style, std::nullopt);
        EXPECT_EQ(manager.columns(), row.columns);
        EXPECT_EQ(manager.dateFormatter(), row.pattern);
        EXPECT_EQ(manager.unitArray(), row.units);
        // Row counts must match the columns one for one, down to an empty list for a style without
        // columns.
        EXPECT_EQ(manager.getNumberOfRowsInComponent().size(), row.columns.size());
    }
}

TEST_F(DatePickerManager, ColumnListsAndRowCounts)
{
    CXDatePickerViewManager manager(0, std::nullopt);
    // Years run from 1000 to 2099, so a year's row is the year minus 1000, and 2024 is row 1024.
    // Months and days are also one below their number, June being 5 and the 15th being 14, while
    // hours, minutes and seconds equal their row.
    ASSERT_EQ(manager.yearCount(), 1100);
    EXPECT_EQ(manager.yearArray.front(), "1000");
    EXPECT_EQ(manager.yearArray.back(), "2099");
    EXPECT_EQ(manager.monthArray.front(), "01");
    EXPECT_EQ(manager.monthArray.back(), "12");
    EXPECT_EQ(manager.hourArray.back(), "23");
    EXPECT_EQ(manager.minuteArray.front(), "00");
    EXPECT_EQ(manager.secondArray.back(), "59");
    // The day count belongs to the month selected, here June with 30.
    EXPECT_EQ(manager.getNumberOfRowsInComponent(), (std::vector<long> { 1100, 12, 30, 24, 60, 60 }));
    // Starts on the clock's now.
    EXPECT_EQ(manager.indexArray(), (std::vector<long> { 1024, 5, 14, 10, 20, 30 }));
    EXPECT_EQ(manager.selectedYearText(), "2024");

    CXDatePickerViewManager running(2, std::nullopt);
    // The running wheel has 1099 * 12 = 13188 rows, one year fewer than the year wheel, so it ends
    // in December 2098.
    EXPECT_EQ(running.getNumberOfRowsInComponent(), (std::vector<long> { 13188, 30, 24, 60 }));
    // A strip row is (year - 1000) * 12 plus the month's index.
    EXPECT_EQ(running.selectedRowInComponent(0), 1024 * 12 + 5);
    // The index list holds the month within its year, not the strip row, so the two must not be
    // mixed up when positioning the wheel.
    EXPECT_EQ(running.indexArray()[0], 5);
}

TEST_F(DatePickerManager, FebruaryFollowsTheGregorianLeapRule)
{
    // 1900 and 2100 are divisible by 100 but not by 400 and stay at 28 days; 2000 is divisible by
    // 400 and has 29.
    const std::pair<int, long> years[] = { { 1900, 28 }, { 2000, 29 }, { 2023, 28 }, { 2024, 29 }, { 2100, 28 } };
    for (auto [year, days] : years) {
        SCOPED_TRACE(year);
        EXPECT_EQ(CXDatePickerViewManager::numberOfDays(year, 2), days);
        // 2100 lies beyond the year wheel, so just the plain calculation is checked for it.
        if (year > 2099)
            continue;
        CXDatePickerViewManager manager(3, at(std::to_string(year) + "-02-10 00:00:00"));
        EXPECT_EQ(manager.getNumberOfRowsInComponent()[2], days);
        EXPECT_EQ(manager.dayArray().back(), std::to_string(days));
    }
    EXPECT_EQ(CXDatePickerViewManager::numberOfDays(2024, 4), 30);
    EXPECT_EQ(CXDatePickerViewManager::numberOfDays(2024, 12), 31);
    // A month outside the calendar gives no value instead of a number a caller might use.
    EXPECT_EQ(CXDatePickerViewManager::numberOfDays(2024, 0), std::nullopt);
    EXPECT_EQ(CXDatePickerViewManager::numberOfDays(2024, 13), std::nullopt);

    // A month outside 1...12 leaves the day list as it was.
    CXDatePickerViewManager manager(3, at("2024-02-10 00:00:00"));
    manager.daysFromYear(2024, 13);
    // 29 is the length of February 2024, left from the constructor.
    EXPECT_EQ(manager.dayCount(), 29);
}

TEST_F(DatePickerManager, DayIsCutToTheLengthOfTheNewMonth)
{
    CXDatePickerViewManager manager(3, at("2024-01-31 09:00:00"));
    EXPECT_EQ(manager.dayIndex(), 30);
    // Arguments are row first, then column. Row 3 of the month wheel is April, which has 30 days,
    // so the day index drops from 30 to 29 instead of pointing past the list.
    manager.didSelectRow(3, 1); // April
    EXPECT_EQ(manager.dayIndex(), 29);
    // This style has no time columns, so the 09:00 of the start is dropped and the moment falls on
    // midnight.
    EXPECT_EQ(text(manager.scrollToDate), "2024-04-30 00:00:00");

    manager.didSelectRow(1, 1); // February 2024
    EXPECT_EQ(text(manager.scrollToDate), "2024-02-29 00:00:00");
    // Changing the year can shorten the month too: 29 February becomes the 28th in 2023.
    manager.didSelectRow(2023 - 1000, 0); // the year wheel to 2023
    EXPECT_EQ(manager.dayCount(), 28);
    EXPECT_EQ(text(manager.scrollToDate), "2023-02-28 00:00:00");

    // Running month: January to February 2023 on day 31.
    CXDatePickerViewManager running(6, at("2023-01-31 09:00:00"));
    // One row further on the strip is the next month; the day must be cut just as with separate
    // wheels.
    long row = running.selectedRowInComponent(0);
    running.didSelectRow(row + 1, 0);
    EXPECT_EQ(running.dayIndex(), 27);
    EXPECT_EQ(running.dayArray().size(), 28u);
    EXPECT_EQ(text(running.scrollToDate), "2023-02-28 00:00:00");
}

TEST_F(DatePickerManager, RunningMonthRowsMapToYearAndMonth)
{
    CXDatePickerViewManager manager(2, at("2024-12-10 08:30:00"));
    long december2024 = manager.selectedRowInComponent(0);
    EXPECT_EQ(december2024, (2024 - 1000) * 12 + 11);
    EXPECT_EQ(manager.textForRow(december2024, 0), "12");

    // Stepping past December carries into the next year, although this style has no year column to
    // show it.
    manager.didSelectRow(december2024 + 1, 0);
    EXPECT_EQ(manager.selectedYearText(), "2025");
    EXPECT_EQ(manager.monthIndex(), 0);
    // The day and the time are kept while the month wheel moves.
    EXPECT_EQ(text(manager.scrollToDate, "yyyy-MM-dd HH:mm"), "2025-01-10 08:30");

    manager.didSelectRow(december2024, 0);
    EXPECT_EQ(manager.selectedYearText(), "2024");
    EXPECT_EQ(manager.monthIndex(), 11);

    manager.getNowDate(at("2024-06-10 08:30:00"), false);
    // June 2024 is row 12293; 20 rows on is 12313 = 1026 * 12 + 1, which is February 2026.
    manager.didSelectRow(manager.selectedRowInComponent(0) + 20, 0);
    EXPECT_EQ(text(manager.scrollToDate, "yyyy-MM"), "2026-02");

    // The ends of the strip.
    manager.didSelectRow(0, 0);
    EXPECT_EQ(manager.selectedYearText(), "1000");
    EXPECT_EQ(manager.monthIndex(), 0);
    // The last row is 13187 = 1098 * 12 + 11, hence December 2098.
    manager.didSelectRow(CXDatePickerViewManager::kRunningMonthRows - 1, 0);
    EXPECT_EQ(manager.selectedYearText(), "2098");
    EXPECT_EQ(manager.monthIndex(), 11);
    EXPECT_EQ(manager.textForRow(CXDatePickerViewManager::kRunningMonthRows - 1, 0), "12");
}

TEST_F(DatePickerManager, RowsThatLeaveTheLimitsSpringBack)
{
    CXDatePickerViewManager manager(3, at("2024-03-20 10:00:00"));
    // The start, 20 March, lies within both limits, so setting them does not move the selection.
    manager.setMinLimitDate(at("2024-03-10 00:00:00"));
    manager.setMaxLimitDate(at("2024-04-10 00:00:00"));

    manager.didSelectRow(4, 2); // 5 March: before the minimum
    EXPECT_EQ(text(manager.scrollToDate), "2024-03-10 00:00:00");
    // The wheels must follow the corrected date, or they would show a day that is not the chosen
    // one; the 10th is index 9.
    EXPECT_EQ(manager.indexArray(), (std::vector<long> { 1024, 2, 9 }));

    // The day is still the 10th from the step before, so this asks for 10 May and lands on the
    // maximum, 10 April.
    manager.didSelectRow(4, 1); // May: after the maximum
    EXPECT_EQ(text(manager.scrollToDate), "2024-04-10 00:00:00");
    EXPECT_EQ(manager.indexArray(), (std::vector<long> { 1024, 3, 9 }));

    manager.didSelectRow(2, 2); // 3 April: inside
    EXPECT_EQ(text(manager.scrollToDate), "2024-04-03 00:00:00");
}

TEST_F(DatePickerManager, LimitsClampTheStartMoment)
{
    // Now (15 June 2024) is after the maximum.
    CXDatePickerViewManager manager(6, std::nullopt);
    manager.setMinLimitDate(at("2024-03-01 00:00:00"));
    // 15 June satisfies the minimum alone; adding the maximum pulls the selection back to 31 March
    // and moves the wheels with it.
    manager.setMaxLimitDate(at("2024-03-31 00:00:00"));
    EXPECT_EQ(text(manager.scrollToDate), "2024-03-31 00:00:00");
    EXPECT_EQ(manager.selectedRowInComponent(0), 1024 * 12 + 2);
    EXPECT_EQ(manager.dayIndex(), 30);

    // A limit given as nothing keeps the previous one.
    manager.setMaxLimitDate(std::nullopt);
    // Passing nothing is therefore no way to lift a limit.
    EXPECT_EQ(text(manager.maxLimitDate()), "2024-03-31 00:00:00");

    // Default limits: 1000-01-01 00:00:00 to 2099-12-31 23:59:00.
    CXDatePickerViewManager late(0, at("2099-12-31 23:59:30"));
    // The default maximum ends at 23:59:00, so a start 30 seconds later is pulled back to it.
    EXPECT_EQ(text(late.scrollToDate), "2099-12-31 23:59:00");
    EXPECT_EQ(text(late.minLimitDate()), "1000-01-01 00:00:00");
}

TEST_F(DatePickerManager, WholeDayModeCountsFromZero)
{
    // The third argument turns on whole-day mode: the day unit changes to 天 and the wheels start
    // at zero, not at the clock's now.
    CXDatePickerViewManager manager(4, std::nullopt, true);
    EXPECT_EQ(manager.unitArray(), (std::vector<std::string> { "天", "时", "分" }));
    EXPECT_EQ(manager.indexArray(), (std::vector<long> { 0, 0, 0 }));
    // The day list gains a "00" in front, so here a row equals its number, while in the normal
    // mode row 0 reads "01".
    EXPECT_EQ(manager.textForRow(0, 0), "00");
    EXPECT_EQ(manager.textForRow(1, 0), "01");
    EXPECT_EQ(manager.getNumberOfRowsInComponent(), (std::vector<long> { 31, 24, 60 })); // June: 30 days and "00"

    manager.didSelectRow(3, 1);
    EXPECT_FALSE(manager.scrollToDate.has_value()); // day "00" makes no moment
    manager.didSelectRow(2, 0);
    manager.didSelectRow(45, 2);
    // The hour picked while no moment existed is still there once a day is chosen.
    EXPECT_EQ(manager.indexArray(), (std::vector<long> { 2, 3, 45 }));
    EXPECT_EQ(manager.textForRow(manager.dayIndex(), 0), "02");
}

TEST_F(DatePickerManager, SelectedRowsAndTexts)
{
    CXDatePickerViewManager manager(2, at("2024-06-10 08:30:00"));
    // The strip row depends on the year, so it is asked for and not assumed.
    long june = manager.selectedRowInComponent(0);
    EXPECT_TRUE(manager.isSelectedRow(june, 0));
    EXPECT_TRUE(manager.isSelectedRow(june + 12, 0)); // every June row reads as selected
    EXPECT_FALSE(manager.isSelectedRow(june + 1, 0));
    EXPECT_TRUE(manager.isSelectedRow(9, 1));
    EXPECT_EQ(manager.textForRow(9, 1), "10");
    EXPECT_EQ(manager.textForRow(0, 7), ""); // beyond the style's columns
    // A row past the end of the day list gives an empty text, just as a missing column does.
    EXPECT_EQ(manager.textForRow(99, 1), "");
}

}

namespace {

TEST_F(DatePickerManager, CategoryPartsAndPatterns)
{
    // Saturday 15 June 2024, 10:20:30: the third Saturday, in the third week of the month.
    const CXDate date = kStart;
    EXPECT_EQ(CXCategory::cx_year(date), 2024);
    EXPECT_EQ(CXCategory::cx_month(date), 6);
    EXPECT_EQ(CXCategory::cx_day(date), 15);
    EXPECT_EQ(CXCategory::cx_hour(date), 10);
    EXPECT_EQ(CXCategory::cx_minute(date), 20);
    EXPECT_EQ(CXCategory::cx_seconds(date), 30);
    // Weekdays count from Sunday as 1, so Saturday is 7.
    EXPECT_EQ(CXCategory::cx_weekday(date), 7);
    // Saturdays fall on the 1st, 8th and 15th, which makes this the third.
    EXPECT_EQ(CXCategory::cx_nthWeekday(date), 3);
    EXPECT_EQ(CXCategory::cx_week(date), 3);
    EXPECT_EQ(CXCategory::cx_week(at("2024-06-01 12:00:00")), 1);
    // Weeks begin on Sunday: 1 June 2024 is a Saturday and closes the first week, so the next day
    // already belongs to the second.
    EXPECT_EQ(CXCategory::cx_week(at("2024-06-02 12:00:00")), 2);
    // 30 minutes from now (10:20:30), whatever moment it is asked of.
    EXPECT_EQ(CXCategory::cx_nearestHour(at("1999-01-01 00:00:00")), 10);
    // The clock now reads 11:00:30, and half an hour later is 11:30:30, hence hour 11. Before the
    // step it was 10:50:30 and hour 10; the date passed in plays no part.
    time.advance(40 * 60);
    EXPECT_EQ(CXCategory::cx_nearestHour(date), 11);

    EXPECT_EQ(CXCategory::cx_stringWithFormat(date, "yyyy年MM月dd日 HH:mm"), "2024年06月15日 10:20");
    // The short style writes the month and hour without padding, unlike the MM and HH patterns
    // above.
    EXPECT_EQ(CXCategory::cx_stringWithDateStyle(date, CXCategory::Style::Short, CXCategory::Style::Short), "2024/6/15 10:20");
    EXPECT_EQ(CXCategory::cx_stringWithDateStyle(date, CXCategory::Style::Medium, CXCategory::Style::None), "2024年6月15日");
    EXPECT_EQ(text(CXCategory::cx_dateWithYMD(date)), "2024-06-15 00:00:00");
    // The date goes through the text "10:20" and back, so what the pattern leaves out is lost: the
    // day falls back to 2000-01-01 and the seconds to 00.
    EXPECT_EQ(text(CXCategory::cx_dateWithFormatter(date, "HH:mm")), "2000-01-01 10:20:00");
    // A day that does not exist is refused and not rolled over into March; a separator that
    // differs from the pattern is refused as well.
    EXPECT_EQ(CXCategory::cx_date("2024-02-30", "yyyy-MM-dd"), std::nullopt);
    EXPECT_EQ(CXCategory::cx_date("2024/06/15", "yyyy-MM-dd"), std::nullopt);
    EXPECT_EQ(text(CXCategory::cx_date("2024/06/15", "yyyy/MM/dd")), "2024-06-15 00:00:00");
}

}
