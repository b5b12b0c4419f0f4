#include "firna/common/widgets/FNDateWheel.h"

#include <gtest/gtest.h>

namespace {

struct Day {
    long year, month, day;
};

void expectOn(const FNDateWheel& wheel, Day day)
{
    EXPECT_EQ(wheel.year(), day.year);
    EXPECT_EQ(wheel.month(), day.month);
    EXPECT_EQ(wheel.day(), day.day);
}

}

TEST(DateWheel, StandsOnTheNearestRowOfEachWheel)
{
    const struct {
        Day asked, shown;
        long days;
    } cases[] = {
        { { 2024, 2, 29 }, { 2024, 2, 29 }, 29 },
        { { 2023, 2, 31 }, { 2023, 2, 28 }, 28 }, // the day cut to the month
        { { 1960, 5, 10 }, { 1970, 5, 10 }, 31 }, // before the first year: the first year, month and day kept
        { { 2030, 4, 31 }, { 2024, 4, 30 }, 30 }, // after the last
        { { 2024, 13, 0 }, { 2024, 12, 1 }, 31 }, // month and day onto their wheels
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.asked.year * 10000 + row.asked.month * 100 + row.asked.day);
        FNDateWheel wheel(1970, 2024);
        wheel.standOn(row.asked.year, row.asked.month, row.asked.day);
        expectOn(wheel, row.shown);
        EXPECT_EQ(wheel.dayCount(), row.days);
    }
}

TEST(DateWheel, MovingYearOrMonthCutsTheDay)
{
    FNDateWheel wheel(1970, 2024);
    wheel.standOn(2024, 1, 31);
    wheel.selectMonth(1);
    expectOn(wheel, { 2024, 2, 29 });
    wheel.selectYear(2023 - 1970);
    expectOn(wheel, { 2023, 2, 28 });
    wheel.selectMonth(2); // March keeps the 28th: a cut day does not grow back
    expectOn(wheel, { 2023, 3, 28 });
    wheel.selectDay(99);
    expectOn(wheel, { 2023, 3, 31 });
    wheel.selectYear(-5);
    expectOn(wheel, { 1970, 3, 31 });

    wheel.selectRunningMonth(12 * 54 + 1); // February 2024
    expectOn(wheel, { 2024, 2, 29 });
    EXPECT_EQ(wheel.runningMonthRow(), 12 * 54 + 1);
    wheel.selectRunningMonth(wheel.runningMonthCount() + 40);
    expectOn(wheel, { 2024, 12, 29 });

    // A month outside 1...12 leaves the day wheel as it was.
    wheel.daysFor(2024, 13);
    EXPECT_EQ(wheel.dayCount(), 31);
}

TEST(DateWheel, ZeroDayRowComesBeforeDayOne)
{
    FNDateWheel wheel(1000, 2099, true);
    wheel.standOn(2024, 2, 10);
    EXPECT_EQ(wheel.dayIndex(), 0);
    EXPECT_EQ(wheel.day(), 0);
    EXPECT_EQ(wheel.dayCount(), 30);
    wheel.selectDay(29);
    EXPECT_EQ(wheel.day(), 29);
    wheel.selectYear(2023 - 1000); // 28 days and the zero row
    EXPECT_EQ(wheel.dayCount(), 29);
    EXPECT_EQ(wheel.day(), 28);
}

TEST(DateWheel, LimitsBringAMomentBack)
{
    FNDateWheel wheel(1970, 2024);
    EXPECT_EQ(wheel.passedLimit(100), std::nullopt);
    wheel.setMinLimit(1000);
    wheel.setMaxLimit(2000);
    wheel.setMaxLimit(std::nullopt); // nothing keeps the limit
    EXPECT_EQ(wheel.maxLimit(), 2000);
    EXPECT_EQ(wheel.passedLimit(999), 1000);
    EXPECT_EQ(wheel.passedLimit(2001), 2000);
    EXPECT_EQ(wheel.passedLimit(1500), std::nullopt);
    EXPECT_EQ(wheel.clamped(5000), 2000);
    EXPECT_EQ(wheel.clamped(1000), 1000);
}
