/*
 * Drives the bottom sheet that picks a date or a time of day, with the same wheel turns and taps a
 * user makes. A sheet is built from a type and a block, shown, and then left by OK, cancel or the
 * mask; what reached the block and whether the sheet is still in the window tell the outcome. The
 * tests move the fixture's clock by hand with time.advance, so moments can be compared exactly and
 * a closing animation ends when a test says so.
 */
#include "PickerTestZone.h"
#include "PopupFixture.h"

#include "firna/common/widgets/FNSelectDateTimeView.h"
#include "platform/core/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"

#include <algorithm>
#include <optional>

namespace {

// The sheet's wheel date picker.
ui::DatePicker& picker(FNSelectDateTimeView& sheet) { return dynamic_cast<ui::DatePicker&>(*sheet.viewWithIdentifier("datePicker")); }

std::string text(double moment)
{
    return core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(moment);
}

// On an iPhone X (375 × 812, home indicator 34); the clock starts at 2024-01-01 16:00:00 Beijing time.
class DateTimeSheet : public PopupFixture {
protected:
    // Constructed before the test body runs, so the zone already holds when a sheet is built or
    // text() formats a moment.
    pickers_test::BeijingTime zone;
};

TEST_F(DateTimeSheet, OnlyTypeOneShowsTheTimeOfDay)
{
    // Type 1 alone gives the time wheels; 0, a higher value and a negative one all fall to the
    // date wheels.
    const std::pair<int, ui::DatePickerMode> table[] = {
        { 1, ui::DatePickerMode::Time },
        { 0, ui::DatePickerMode::Date },
        { 2, ui::DatePickerMode::Date },
        { -1, ui::DatePickerMode::Date },
    };
    for (auto [type, mode] : table) {
        SCOPED_TRACE(type);
        auto sheet = FNSelectDateTimeView::initDataType(type, {});
        EXPECT_EQ(picker(*sheet).datePickerMode(), mode);
        EXPECT_EQ(picker(*sheet).locale, "zh_GB");
        EXPECT_EQ(picker(*sheet).preferredDatePickerStyle, ui::DatePickerStyle::Wheels);
        EXPECT_FALSE(picker(*sheet).minimumDate().has_value());
        EXPECT_FALSE(picker(*sheet).maximumDate().has_value());
    }
}

TEST_F(DateTimeSheet, CardLayout)
{
    auto sheet = FNSelectDateTimeView::initDataType(0, {});
    sheet->show();
    // Card 236 + 34 high, 10 in from the sides, resting 10 + 34 above the bottom edge.
    EXPECT_EQ(ui::rectText(sheet->alertView->frame()), "(10,498,355,270)");
    EXPECT_EQ(ui::rectText(picker(*sheet).frame()), "(0,0,355,190)");
    auto* cancel = dynamic_cast<ui::Button*>(sheet->alertView->viewWithIdentifier("cancelBtn"));
    auto* ok = dynamic_cast<ui::Button*>(sheet->alertView->viewWithIdentifier("OkBtn"));
    ASSERT_TRUE(cancel && ok);
    EXPECT_EQ(ui::rectText(cancel->frame()), "(0,218,176,35)");
    EXPECT_EQ(ui::rectText(ok->frame()), "(179,218,176,35)");
    EXPECT_EQ(ok->currentTitle(), "确定");
    EXPECT_EQ(ok->currentTitleColor().hexText(), "#2E6BE5");
    EXPECT_EQ(cancel->currentTitle(), "取消");
    EXPECT_EQ(cancel->currentTitleColor().hexText(), "#787C8B");
    EXPECT_EQ(ok->layer().cornerRadius, 15);
    EXPECT_FALSE(ok->backgroundColor().has_value());

    // Each wheel shows whole rows only, at most five (fewer at January and the 1st, which have no
    // rows above them), none cut by the wheel's edges or standing under the buttons.
    auto& wheel = picker(*sheet).pickerView();
    wheel.layoutIfNeeded();
    const auto& columns = wheel.subviews().front()->subviews();
    ASSERT_EQ(columns.size(), 3u);
    for (const auto& column : columns) {
        EXPECT_LE(column->subviews().size(), 5u);
        for (const auto& row : column->subviews()) {
            const ui::Rect r = row->convertRectTo(row->bounds(), sheet->alertView.get());
            EXPECT_GE(r.y(), 0);
            // Rows are converted to card coordinates because the buttons are placed in the card.
            // The wheel ends at 190 and the buttons start at 218, so 190 is the bound in force
            // here.
            EXPECT_LE(r.maxY(), std::min(190.0, cancel->frame().y()));
        }
    }
}

TEST_F(DateTimeSheet, OkWithoutTurningHandsBackTheMomentTheSheetWasBuilt)
{
    const double built = time.now();
    std::vector<double> picked;
    std::weak_ptr<FNSelectDateTimeView> weak;
    {
        auto sheet = FNSelectDateTimeView::initDataType(1, [&](double moment) { picked.push_back(moment); });
        weak = sheet;
        // Ninety seconds pass between building and showing. The block must still get the earlier
        // moment, so the sheet has to take its date at construction, not in show() or at the tap.
        time.advance(90);
        sheet->show();
    }
    ASSERT_TRUE(driver->tap("确定"));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], built);
    EXPECT_EQ(count("sendet.tag = 0"), 1u);
    // Once the closing time is over nothing may own the sheet any more; the test gave up its own
    // pointer at the end of the inner block.
    time.advance(0.2);
    EXPECT_TRUE(weak.expired());
}

TEST_F(DateTimeSheet, TurningAWheelKeepsTheOtherPartOfTheMoment)
{
    std::optional<double> picked;
    auto dateSheet = FNSelectDateTimeView::initDataType(0, [&](double moment) { picked = moment; });
    dateSheet->show();
    // Rows count from 0, so row 19 of column 2 is day 20; the time 16:00:00 has to stay.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 2, 19)); // the 20th
    ASSERT_TRUE(driver->tap("确定"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(text(*picked), "2024-01-20 16:00:00");
    // Lets the first sheet leave the window. The second uses the same picker identifier and button
    // title, and the lookups below must reach that one.
    time.advance(0.2);

    picked.reset();
    auto timeSheet = FNSelectDateTimeView::initDataType(1, [&](double moment) { picked = moment; });
    timeSheet->show();
    // Column 0 is the hour and column 1 the minute; rows 8 and 30 give 08:30 while the date stays
    // 2024-01-01.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, 8));
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 1, 30));
    ASSERT_TRUE(driver->tap("确定"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(text(*picked), "2024-01-01 08:30:00");
}

TEST_F(DateTimeSheet, CancelAndTheMaskCloseWithoutTheBlock)
{
    int calls = 0;
    auto first = FNSelectDateTimeView::initDataType(0, [&](double) { ++calls; });
    first->show();
    ASSERT_TRUE(driver->tap("取消"));
    time.advance(0.2);
    EXPECT_EQ(first->superview(), nullptr);

    auto second = FNSelectDateTimeView::initDataType(0, [&](double) { ++calls; });
    second->show();
    // The card's top rests at 498, so a point at height 100 hits the mask.
    ASSERT_TRUE(driver->tapAt(ui::Point { 187, 100 }));
    time.advance(0.2);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(calls, 0);

    // Without a block OK does nothing and the sheet stays.
    auto third = FNSelectDateTimeView::initDataType(0, {});
    third->show();
    ASSERT_TRUE(driver->tap("确定"));
    // One second is well past the 0.2 after which the sheets above were gone, so a late close
    // would show here.
    time.advance(1);
    EXPECT_EQ(third->superview(), window.get());
}

}
