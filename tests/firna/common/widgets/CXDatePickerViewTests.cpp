/*
 * Drives a wheel date picker the way a user would: a case builds it with a style number or in
 * whole-day mode, sets limits, colours and heights, and shows it on the simulated phone. The
 * fixture's driver then taps buttons or selects rows, and the case reads back wheel titles, frames
 * and the value handed to the completion block. Rows are addressed by index from zero, so day row
 * 14 is the 15th. Slides run on the simulated clock, so a closed picker leaves the window only
 * after time has been advanced by the 0.25 seconds of the animation.
 */
#include "PickerTestZone.h"
#include "PopupFixture.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/widgets/CXDatePickerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <optional>

namespace {

// The picker's white card and its buttons.
ui::View& card(CXDatePickerView& picker) { return *picker.viewWithIdentifier("buttomView"); }
// Gives null both when no view has the identifier and when the view found is not a button, so a
// wrong identifier shows up as a null pointer at the caller.
ui::Button* button(CXDatePickerView& picker, const char* identifier) { return dynamic_cast<ui::Button*>(picker.viewWithIdentifier(identifier)); }

// Turns text into a moment for the cases. Text that does not fit the pattern records a failure and
// yields 0 instead of stopping, because a fatal assertion cannot be used in a function that
// returns a value.
CXDate pickerAt(const std::string& text, const std::string& pattern = "yyyy-MM-dd HH:mm:ss")
{
    auto date = CXCategory::cx_date(text, pattern);
    EXPECT_TRUE(date.has_value()) << text;
    return date.value_or(0);
}

// Maps a missing date to a text that no formatted date equals, so a picker that reported nothing
// fails the comparison with a readable message rather than by dereferencing an empty optional.
std::string pickerText(const std::optional<CXDate>& date, const std::string& pattern = "yyyy-MM-dd HH:mm:ss")
{
    return date ? CXCategory::cx_stringWithFormat(*date, pattern) : "(none)";
}

// Fetches the label of a row that is built at this moment. Rows out of sight have no view, so
// asking for one records a failure and returns a blank label that the following checks can still
// read.
ui::Label& rowLabel(ui::PickerView& picker, long row, long component)
{
    auto* label = dynamic_cast<ui::Label*>(picker.viewForRow(row, component));
    EXPECT_NE(label, nullptr) << "row " << row << " of wheel " << component << " is not built";
    // Static because the function returns a reference, which has to stay valid after the call
    // ends.
    static ui::Label none;
    return label ? *label : none;
}

// On an iPhone X (375 × 812); the clock starts at 2024-01-01 16:00:00 Beijing time.
class WheelPicker : public PopupFixture {
protected:
    // A member, so it is set up before the body of a case runs and torn down after it, since the
    // test framework makes a new fixture object for each case.
    pickers_test::BeijingTime zone;
};

TEST_F(WheelPicker, ConfirmReportsTheMomentCutToTheStylesPattern)
{
    // Pairs a style with the report expected for one and the same start moment. Style 5, for
    // example, keeps year and month, so the 15th at 10:20:30 comes back as the 1st at midnight,
    // while style 7 keeps the time alone and gets its date from the defaults.
    const std::pair<unsigned long, const char*> table[] = {
        { 0, "2024-06-15 10:20:30" },
        { 1, "2024-06-15 10:20:00" },
        { 2, "2024-06-15 10:20:00" },
        { 3, "2024-06-15 00:00:00" },
        { 4, "2000-01-15 10:20:00" }, // fields the pattern lacks: the formatter's defaults
        { 5, "2024-06-01 00:00:00" },
        { 6, "2024-06-15 00:00:00" },
        { 7, "2000-01-01 10:20:30" },
        { 8, "2000-01-01 10:20:00" },
        { 9, "2024-06-15 10:20:00" }, // no columns: "yyyy-MM-dd HH:mm"
    };
    for (auto [style, expected] : table) {
        SCOPED_TRACE(style);
        int calls = 0;
        std::optional<CXDate> chosen;
        // Watches the picker without keeping it alive. The shared pointer ends with the inner
        // block, so from there on it is the shown picker's place in the window that keeps it.
        std::weak_ptr<CXDatePickerView> weak;
        {
            auto picker = CXDatePickerView::initWithDateStyle(style, pickerAt("2024-06-15 10:20:30"), [&](std::optional<CXDate> d) {
                ++calls;
                chosen = d;
            });
            picker->show();
            weak = picker;
            // The number of wheels has to match the manager's column list for the style, which is
            // empty for style 9.
            EXPECT_EQ(picker->datePicker()->numberOfComponents(), static_cast<long>(CXDatePickerViewManager::columnsOfStyle(style).size()));
        }
        ASSERT_TRUE(driver->tap("确定"));
        // Checked before the clock moves: the report comes with the tap itself, not at the end of
        // the slide.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(pickerText(chosen), expected);
        time.advance(0.25);
        EXPECT_TRUE(weak.expired()) << "off the window and released once it slid out";
    }
}

TEST_F(WheelPicker, CourseDayPickerOfTheBookingScreen)
{
    std::optional<CXDate> chosen;
    // Without a start moment the picker begins at the current one, here the fixture's clock.
    auto picker = CXDatePickerView::initWithDateStyle(6, [&](std::optional<CXDate> d) { chosen = d; });
    picker->setDatePickerColor(colorWithHexString("#BBBDC4"));
    picker->dateLabelUnitStyle = 1;
    picker->shadeViewAlphaWhenShow = 0.25;
    picker->setYearLabelColor(ui::Color::clear());
    picker->headerTitle = "选择日期";
    // Both limits are parsed without a time, so they stand at midnight. The 31st can still be
    // chosen, because this style reports whole days.
    picker->setMinLimitDate(CXCategory::cx_date("2024/03/01", "yyyy/MM/dd"));
    picker->setMaxLimitDate(CXCategory::cx_date("2024/03/31", "yyyy/MM/dd"));
    picker->setDatePickerSelectColor(colorWithHexString("#1D253D"));
    picker->setDatePickerSelectFont(ui::Font::system(18));
    picker->show();
    // The shade's alpha of 0.25 becomes the last byte of the colour: 0.25 × 255 is 63.75, rounded
    // to 64, which is 40 in hexadecimal.
    EXPECT_EQ(picker->backgroundColor()->hexText(), "#00000040");

    // Now (1 January) is before the first day of the course: the wheels start on 1 March.
    auto& wheel = *picker->datePicker();
    EXPECT_EQ(wheel.selectedTitles(), (std::vector<std::string> { "03月", "01日" }));
    EXPECT_EQ(wheel.numberOfRowsInComponent(1), 31);
    EXPECT_EQ(picker->backYearView()->text(), "2024");
    EXPECT_EQ(picker->backYearView()->textColor(), ui::Color::clear());
    const long march = wheel.selectedRowInComponent(0);
    // The month wheel of this style runs on through the years instead of repeating twelve rows.
    // Its row is the year's index times 12 plus the month counted from zero, and 2024 has year
    // index 1024, so March 2024 is row 12290.
    EXPECT_EQ(march, 1024 * 12 + 2);
    EXPECT_EQ(rowLabel(wheel, march, 0).textColor().hexText(), "#1D253D");
    EXPECT_EQ(rowLabel(wheel, march, 0).font(), ui::Font::system(18));
    // Day row 1 is not selected, so it keeps the general colour and the default font of 15 points,
    // while the selected March row above took the select colour and font.
    EXPECT_EQ(rowLabel(wheel, 1, 1).text(), "02日");
    EXPECT_EQ(rowLabel(wheel, 1, 1).textColor().hexText(), "#BBBDC4");
    EXPECT_EQ(rowLabel(wheel, 1, 1).font(), ui::Font::system(15));

    // April is past the last day: the wheels spring back to 31 March.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, march + 1));
    // The limit replaces the whole moment, not just the month: 1 April is too late, so the day
    // wheel moves from 01 to 31 along with the month.
    EXPECT_EQ(wheel.selectedTitles(), (std::vector<std::string> { "03月", "31日" }));
    // February is before the first day: back to 1 March.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, march - 1));
    EXPECT_EQ(wheel.selectedTitles(), (std::vector<std::string> { "03月", "01日" }));

    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 1, 14));
    // The buttons stand on the wheel's lowest 52 points: the wheel shows the selected day and the
    // days either side of it, whole, in the 184 points above them, and none under the buttons.
    const double barTop = button(*picker, "cancelButton")->frame().y();
    EXPECT_EQ(barTop, 184);
    for (long row = 11; row <= 17; ++row) {
        ui::View* shown = wheel.viewForRow(row, 1);
        // Seven rows around the selected row 14 are asked for, and just 13, 14 and 15 may have a
        // view. A row that would lie under the buttons must not be built at all.
        EXPECT_EQ(shown != nullptr, row >= 13 && row <= 15) << "day row " << row;
        if (shown) {
            // The row's rectangle is converted to the card's coordinates, because its own frame is
            // relative to its parent and could not be compared with the top of the buttons.
            EXPECT_LE(shown->convertRectTo(shown->bounds(), &card(*picker)).maxY(), barTop) << "day row " << row;
        }
    }
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(pickerText(chosen, "yyyy-MM-dd"), "2024-03-15");
}

TEST_F(WheelPicker, LimitsOneMonthApartKeepTheReportInside)
{
    std::optional<CXDate> chosen;
    auto picker = CXDatePickerView::initWithDateStyle(1, pickerAt("2024-05-20 12:00:00"), [&](std::optional<CXDate> d) { chosen = d; });
    picker->setMinLimitDate(pickerAt("2024-05-10 08:30:00"));
    picker->setMaxLimitDate(pickerAt("2024-06-10 08:30:00"));
    picker->show();

    // The 9th of May, then 8 in the morning, are before the minimum.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 2, 8));
    // The 9th at 12:00 lies before the minimum, so the time wheels change as well: the hour goes
    // from 12 to 08 and the minute from 00 to 30.
    EXPECT_EQ(picker->datePicker()->selectedTitles(), (std::vector<std::string> { "2024", "05", "10", "08", "30" }));
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 3, 7));
    EXPECT_EQ(picker->datePicker()->selectedTitles(), (std::vector<std::string> { "2024", "05", "10", "08", "30" }));
    // 2025 is after the maximum.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, 1025));
    EXPECT_EQ(picker->datePicker()->selectedTitles(), (std::vector<std::string> { "2024", "06", "10", "08", "30" }));

    ASSERT_TRUE(driver->tap("确定"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(pickerText(chosen), "2024-06-10 08:30:00");
}

TEST_F(WheelPicker, SlidesInAndOnlyTheDimOrCancelCloseIt)
{
    int calls = 0;
    std::weak_ptr<CXDatePickerView> weak;
    {
        auto picker = CXDatePickerView::initWithDateStyle(3, [&](std::optional<CXDate>) { ++calls; });
        EXPECT_EQ(picker->frame(), ui::Screen::bounds());
        // Before it is shown the card waits with its top at 812, the height of the screen, so none
        // of it is visible.
        EXPECT_EQ(ui::rectText(card(*picker).frame()), "(15,812,315,236)");
        EXPECT_EQ(ui::rectText(picker->datePicker()->frame()), "(0,0,345,236)");
        EXPECT_EQ(card(*picker).layer().cornerRadius, 23);
        // Empties the record of animations, so that the last one read below can only come from
        // showing the picker.
        ui::Animation::clearHistory();
        picker->show();
        weak = picker;
    }
    auto picker = weak.lock();
    ASSERT_TRUE(picker);
    EXPECT_EQ(topView(), picker.get());
    ASSERT_NE(ui::Animation::last(), nullptr);
    EXPECT_EQ(ui::Animation::last()->duration, 0.25);
    // The final frame is there before the clock moves, because the animation sets its end values
    // at once. The top is 812 − 236 − 15 = 561, and the width is 375 less 15 on both sides.
    EXPECT_EQ(ui::rectText(card(*picker).frame()), "(15,561,345,236)");
    EXPECT_EQ(picker->backgroundColor()->hexText(), "#00000080");
    auto cancel = button(*picker, "cancelButton");
    auto done = button(*picker, "confirmButton");
    ASSERT_TRUE(cancel && done);
    EXPECT_EQ(ui::rectText(cancel->frame()), "(0,184,176,35)");
    // The two buttons overlap by 7 points: cancel reaches to 176, and confirm starts at 345 − 176
    // = 169.
    EXPECT_EQ(ui::rectText(done->frame()), "(169,184,176,35)");
    EXPECT_EQ(cancel->titleColorForState(ui::ControlState::Normal).hexText(), "#787C8B");
    EXPECT_EQ(done->titleColorForState(ui::ControlState::Normal).hexText(), "#2E6BE5");
    EXPECT_EQ(done->titleLabel().font(), ui::Font::system(17));
    EXPECT_EQ(done->layer().cornerRadius, 15);

    // A tap on the card, on the wheels or beside the buttons, leaves it open.
    ASSERT_TRUE(driver->tapAt(ui::Point { 60, 600 }));
    ASSERT_TRUE(driver->tapAt(ui::Point { 187, 790 }));
    // Longer than the closing slide, so a picker that had wrongly begun to close would be gone by
    // the next check.
    time.advance(1);
    EXPECT_EQ(topView(), picker.get());

    // A tap on the dim closes it without a report.
    ASSERT_TRUE(driver->tapAt(ui::Point { 100, 200 }));
    EXPECT_EQ(ui::rectText(card(*picker).frame()), "(0,812,375,236)");
    EXPECT_EQ(picker->backgroundColor()->hexText(), "#00000000");
    // The local pointer has to go first, otherwise it would keep the picker alive and the weak
    // pointer could not expire.
    picker.reset();
    time.advance(0.25);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(calls, 0);

    auto again = CXDatePickerView::initWithDateStyle(3, [&](std::optional<CXDate>) { ++calls; });
    again->show();
    ASSERT_TRUE(driver->tap("取消"));
    time.advance(0.25);
    // This case still holds the picker, so leaving the window is checked through its missing
    // parent instead of through its release.
    EXPECT_EQ(again->superview(), nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(WheelPicker, WholeDayModeReportsDaysHoursAndMinutes)
{
    std::vector<long> reported;
    auto picker = CXDatePickerView::initWithZeroDayCompleteBlock([&](long d, long h, long m) { reported = { d, h, m }; });
    picker->dateLabelUnitStyle = 1;
    picker->show();
    auto& wheel = *picker->datePicker();
    EXPECT_EQ(picker->testView().manager.unitArray(), (std::vector<std::string> { "天", "时", "分" }));
    // In this mode a day row is a number of days and not a date, so row 0 means no days and row n
    // means n days.
    EXPECT_EQ(rowLabel(wheel, 0, 0).text(), "00天");
    EXPECT_EQ(rowLabel(wheel, 1, 0).text(), "01天");
    EXPECT_EQ(wheel.numberOfRowsInComponent(0), 32); // January: "00" and 31 days
    ASSERT_TRUE(driver->tap("确定"));
    // Untouched wheels report zeros even though the clock stands at 16:00: the mode does not start
    // from the current time.
    EXPECT_EQ(reported, (std::vector<long> { 0, 0, 0 }));

    auto second = CXDatePickerView::initWithZeroDayCompleteBlock([&](long d, long h, long m) { reported = { d, h, m }; });
    second->show();
    // The wheels are turned in the order hours, minutes, days, yet the report must still list days
    // first.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 1, 3));
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 2, 45));
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, 2));
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(reported, (std::vector<long> { 2, 3, 45 }));
}

TEST_F(WheelPicker, UnitsByUnitStyle)
{
    auto picker = CXDatePickerView::initWithDateStyle(3, pickerAt("2024-06-15 10:20:30"), {});
    auto& wheel = *picker->datePicker();

    // Style 0: no unit in the rows; fixed labels on the background year label, one per column.
    wheel.reloadAllComponents();
    EXPECT_EQ(rowLabel(wheel, 14, 2).text(), "15");
    auto units = picker->unitLabels();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0]->text(), "年");
    // The label is 15 points high, so a top of 110.5 puts its middle at 118, half of the wheel's
    // 236 points.
    EXPECT_EQ(ui::rectText(units[0]->frame()), "(77.5,110.5,15,15)");
    EXPECT_EQ(ui::rectText(units[1]->frame()), "(182.5,110.5,15,15)");
    EXPECT_EQ(ui::rectText(units[2]->frame()), "(297.5,110.5,15,15)");
    EXPECT_EQ(units[2]->textColor(), ui::Color::rgb255(247, 133, 51));

    // Style 2 without a selected-row colour or font: no units at all.
    picker->dateLabelUnitStyle = 2;
    wheel.reloadAllComponents();
    EXPECT_TRUE(picker->unitLabels().empty());
    EXPECT_EQ(rowLabel(wheel, 14, 2).text(), "15");
    // With one: the selected rows only.
    picker->setDatePickerSelectColor(ui::Color::rgb255(29, 37, 61));
    // No reload is called after the colour was set, so the setter itself has to bring the new text
    // to the rows.
    EXPECT_EQ(rowLabel(wheel, 14, 2).text(), "15日");
    EXPECT_EQ(rowLabel(wheel, 14, 2).font(), ui::Font::system(17)); // the unset font falls back
    EXPECT_EQ(rowLabel(wheel, 13, 2).text(), "14");
    EXPECT_EQ(rowLabel(wheel, 1024, 0).text(), "2024年");

    // Style 1 with the names hidden: none.
    picker->dateLabelUnitStyle = 1;
    // Hiding the names wins over the unit style, which on its own would put a unit in every row.
    picker->hideDateNameLabel = true;
    wheel.reloadAllComponents();
    EXPECT_EQ(rowLabel(wheel, 13, 2).text(), "14");

    picker->hideSegmentedLine = true;
    wheel.reloadAllComponents();
    // Subviews 1 and 2 turn clear, while subview 0, which holds the columns, keeps its background.
    EXPECT_EQ(wheel.subviews()[1]->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(wheel.subviews()[2]->backgroundColor(), ui::Color::clear());
    EXPECT_NE(wheel.subviews()[0]->backgroundColor(), ui::Color::clear());
}

TEST_F(WheelPicker, TheRunningMonthWheelBuildsOnlyTheRowsInSight)
{
    auto picker = CXDatePickerView::initWithDateStyle(2, pickerAt("2024-12-10 08:30:00"), {});
    picker->show();
    auto& wheel = *picker->datePicker();
    // 1099 years of 12 months. Row 0 belongs to the year 1000, so the last row, 13187 = 1098 × 12
    // + 11, is December 2098.
    EXPECT_EQ(wheel.numberOfRowsInComponent(0), 13188);
    const long december = wheel.selectedRowInComponent(0);
    EXPECT_EQ(rowLabel(wheel, december, 0).text(), "12");
    auto& column = *wheel.subviews()[0]->subviews()[0];
    // A bound on the views alive at one time, so that the cost does not grow with the thousands of
    // rows.
    EXPECT_LE(column.subviews().size(), 10u);

    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, december + 1));
    // One row past December is January of the next year, and the year shown behind the wheels has
    // to follow the month wheel.
    EXPECT_EQ(picker->backYearView()->text(), "2025");
    EXPECT_EQ(wheel.selectedTitles().front(), "01");
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, 13187));
    EXPECT_EQ(picker->backYearView()->text(), "2098");
    // Repeated after the jump to the far end, since views left behind from the old position would
    // push the number up.
    EXPECT_LE(column.subviews().size(), 10u);
}

TEST_F(WheelPicker, HeightsAndButtonSettings)
{
    auto picker = CXDatePickerView::initWithDateStyle(8, {});
    picker->setTopViewHeight(40);
    // The top area is added to the card: 40 + 236 = 276. The wheels and the buttons move down by
    // the same 40 points, which takes the buttons from 184 to 224.
    EXPECT_EQ(ui::rectText(card(*picker).frame()), "(15,0,345,276)");
    EXPECT_EQ(ui::rectText(picker->datePicker()->frame()), "(0,40,345,236)");
    EXPECT_EQ(button(*picker, "cancelButton")->frame().y(), 224);
    picker->setPickerRowHeight(50);
    EXPECT_EQ(picker->rowHeightForComponent(*picker->datePicker(), 1), 50);

    picker->setDoneButtonTitle("完成");
    picker->setCancelButtonColor(ui::Color::rgb255(1, 2, 3));
    EXPECT_EQ(button(*picker, "confirmButton")->currentTitle(), "完成");
    EXPECT_EQ(button(*picker, "cancelButton")->currentTitleColor(), ui::Color::rgb255(1, 2, 3));

    picker->show();
    // The taller card keeps its gap of 15 points at the bottom: 812 − 276 − 15 = 521.
    EXPECT_EQ(ui::rectText(card(*picker).frame()), "(15,521,345,276)");
    EXPECT_EQ(picker->datePicker()->selectedTitles(), (std::vector<std::string> { "16", "00" }));
}

}
