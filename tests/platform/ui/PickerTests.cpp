// Wheels: rows built around the selection, selection by the user, the date picker's fields.
#include "AppHarness.h"

#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextView.h"

#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testing_support;

namespace {

// Puts wheels, a date picker, a text view and a switch on trial, changing them in code or through
// the driver as a user would, then checks their state, frames, reports and dump lines. The picker
// tests supply rows through small classes that are data source and delegate at once; both are set,
// and a row selected, before layoutIfNeeded, after which the row views are read. Lists and
// counters filled by callbacks tell a silent change in code from one that is reported.
class MonthStrip : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    // Holds row first, then component, the reverse of the driver's argument order: choosing
    // component 1, row 30 is recorded as { 30, 1 }.
    std::vector<std::pair<long, long>> selected;
    int reused = 0;
    long numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
    // Component 0 runs through the twelve months 1099 times, 13188 rows, so a selection can sit
    // far from both ends; component 1 has rows 0 to 30.
    long numberOfRowsInComponent(ui::PickerView&, long c) override { return c == 0 ? 13188 : 31; }
    // A label handed back gets new text before it is returned, so its former row cannot show
    // through; a null or a view of another type leads to a new label. Row 12293 of component 0
    // gives 12293 % 12 + 1 = 6, hence 6月, whichever of the repeated years it falls in.
    std::shared_ptr<ui::View> viewForRow(ui::PickerView&, long row, long component, std::shared_ptr<ui::View> reusing) override
    {
        auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
        if (label)
            ++reused;
        else
            label = ui::Label::create();
        label->setText(component == 0 ? std::to_string(row % 12 + 1) + "月" : std::to_string(row + 1) + "日");
        return label;
    }
    double rowHeightForComponent(ui::PickerView&, long) override { return 44; }
    void didSelectRow(ui::PickerView&, long row, long component) override { selected.push_back({ row, component }); }
};

TEST_F(ScreenTest, PickerBuildsTheRowsAroundTheSelectionOnly)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto picker = ui::PickerView::create(ui::Rect(0, 300, 375, 216));
    picker->setIdentifier("datePicker");
    MonthStrip strip;
    picker->setDataSource(&strip);
    picker->setDelegate(&strip);
    screen.view()->addSubview(picker);
    // Row 12293 is far from row 0, so a wheel that built every row would fail the check on row 0
    // below. Component 1 is left alone and stays at its first row, 1日.
    picker->selectRow(12 * 1024 + 5, 0, false);
    picker->layoutIfNeeded();
    EXPECT_EQ(picker->selectedRowInComponent(0), 12 * 1024 + 5);
    EXPECT_NE(picker->viewForRow(12 * 1024 + 5, 0), nullptr);
    EXPECT_EQ(picker->viewForRow(0, 0), nullptr) << "far rows are not built";
    EXPECT_EQ(picker->selectedTitles(), (std::vector<std::string> { "6月", "1日" }));
    EXPECT_TRUE(strip.selected.empty()) << "selecting in code tells nobody";

    // Row 30 is the last of component 1, and row 31 is refused further down. Moving the wheel
    // there from row 0 also sends labels back through viewForRow, which is what raises reused.
    EXPECT_TRUE(driver.raw().selectPickerRow("#datePicker", 1, 30));
    EXPECT_EQ(strip.selected, (std::vector<std::pair<long, long>> { { 30, 1 } }));
    EXPECT_GT(strip.reused, 0);
    EXPECT_FALSE(driver.raw().selectPickerRow("#datePicker", 1, 31));
    EXPECT_NE(app.dump().find("PickerView#datePicker (0,300,375,216) selected=\"6月|31日\""), std::string::npos) << app.dump();
    // The selection lines are the second and third subviews, half a point high.
    ASSERT_EQ(picker->subviews().size(), 3u);
    EXPECT_EQ(picker->subviews()[1]->frame().height(), 0.5);
    // 216 points of 44-point rows hold four whole rows: three show, the selection in the middle
    // and one either side; no row is cut by the wheel's edges.
    const long at = 12 * 1024 + 5;
    EXPECT_NE(picker->viewForRow(at - 1, 0), nullptr);
    EXPECT_NE(picker->viewForRow(at + 1, 0), nullptr);
    EXPECT_EQ(picker->viewForRow(at - 2, 0), nullptr);
    EXPECT_EQ(picker->viewForRow(at + 2, 0), nullptr);
}

// Which rows a wheel shows for its height and row height, and where: whole rows only, an odd
// number of them, the selected row centred in the part of the wheel its bottom's cover leaves; a
// wheel at its first row leaves the place above it empty, as a phone's wheel does.
TEST_F(ScreenTest, PickerShowsWholeRowsWithTheSelectionInTheMiddle)
{
    struct Case {
        double height;
        double rowHeight;
        long selected;
        std::vector<double> tops; // of the shown rows, from the first shown row down
        long firstShown;
        // Cases that leave this out keep 0, so their whole height counts.
        double obscuredBottom = 0;
    };
    // The tops follow from the free height: 236 less 52 covered is 184, which holds four whole
    // rows of 44, so three are shown. The selected row's top is (184 - 44) / 2 = 70, its
    // neighbours are at 26 and 114, and selecting row 9 makes row 8 the first shown. In the
    // 40-point wheel the same sum gives (40 - 60) / 2 = -10.
    const std::vector<Case> cases {
        { 184, 60, 3, { 2, 62, 122 }, 2 }, // three rows of 60 in 184: none cut at 182
        { 190, 32, 5, { 15, 47, 79, 111, 143 }, 3 }, // five of 32 in 190, not seven cut ones
        { 190, 32, 0, { 79, 111, 143 }, 0 }, // the first row in the middle, nothing above it
        { 236, 44, 9, { 8, 52, 96, 140, 184 }, 7 },
        { 40, 60, 4, { -10 }, 4 }, // too low for one row: the selected row alone
        { 236, 44, 9, { 26, 70, 114 }, 8, 52 }, // its lowest 52 covered: three rows in the 184 above
    };
    // Gives titles in place of views, yet the picker still has a view for each shown row. Its 20
    // rows reach past the lowest row shown in the cases, 11, so the end of the list plays no part.
    struct Rows : ui::PickerViewDataSource, ui::PickerViewDelegate {
        double rowHeight = 0;
        long numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
        long numberOfRowsInComponent(ui::PickerView&, long) override { return 20; }
        std::string titleForRow(ui::PickerView&, long row, long) override { return std::to_string(row); }
        double rowHeightForComponent(ui::PickerView&, long) override { return rowHeight; }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " / " + std::to_string(c.rowHeight));
        Rows rows;
        rows.rowHeight = c.rowHeight;
        auto picker = ui::PickerView::create(ui::Rect(0, 0, 300, c.height));
        picker->setDataSource(&rows);
        picker->setDelegate(&rows);
        picker->selectRow(c.selected, 0, false);
        picker->setObscuredBottom(c.obscuredBottom);
        picker->layoutIfNeeded();
        std::vector<double> tops;
        // Stays -1 until a row with a view is met, so a wheel that built nothing fails against
        // firstShown.
        long first = -1;
        for (long r = 0; r < 20; ++r) {
            if (auto* view = picker->viewForRow(r, 0)) {
                if (first < 0)
                    first = r;
                tops.push_back(view->frame().y());
                EXPECT_EQ(view->frame().height(), c.rowHeight);
            }
        }
        EXPECT_EQ(first, c.firstShown);
        EXPECT_EQ(tops, c.tops);
        // The selection lines frame the selected row.
        ASSERT_NE(picker->viewForRow(c.selected, 0), nullptr);
        // The upper line ends where the selected row begins and the lower line starts where it
        // ends, so neither overlaps the row.
        EXPECT_EQ(picker->subviews()[1]->frame().maxY(), picker->viewForRow(c.selected, 0)->frame().y());
        EXPECT_EQ(picker->subviews()[2]->frame().y(), picker->viewForRow(c.selected, 0)->frame().maxY());
    }
}

TEST_F(ScreenTest, DatePickerMovesOneFieldAndKeepsTheDayInTheMonth)
{
    // The zone is set before any date is made from its parts, so the day and hour checked below do
    // not hang on the machine's own zone.
    setenv("TZ", "Asia/Shanghai", 1);
    auto& screen = app.showRoot<ui::ViewController>();
    auto picker = ui::DatePicker::create(ui::Rect(0, 300, 375, 190));
    picker->setIdentifier("datePicker");
    picker->setDatePickerMode(ui::DatePickerMode::Date);
    core::Calendar calendar;
    // The 31st is chosen because February lacks it: moving the month alone would leave no valid
    // day.
    picker->setDate(*calendar.dateFromComponents(core::DateComponents { 2024, 1, 31, 9, 30, 0 }));
    int changes = 0;
    picker->addTarget(ui::ControlEvent::ValueChanged, [&](ui::Control&) { ++changes; });
    screen.view()->addSubview(picker);
    // Wheel rows count from 0, so row 1 of the month wheel is February; component 2 is the day
    // wheel.
    EXPECT_TRUE(driver.raw().selectPickerRow("#datePicker", 1, 1)); // February
    auto c = calendar.components(picker->date());
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29) << "2024 is a leap year";
    EXPECT_EQ(c.hour, 9) << "the time of day stays";
    // The month and the day both moved, but the user made one choice and one report is due.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->pickerView().numberOfRowsInComponent(2), 29);
    // The date stands at 29 February, 09:30, past this maximum, so it becomes the maximum itself,
    // midnight included. That is why the Time wheels below read 00 and 00 rather than 09 and 30.
    picker->setMaximumDate(*calendar.dateFromComponents(core::DateComponents { 2024, 2, 10, 0, 0, 0 }));
    EXPECT_EQ(calendar.components(picker->date()).day, 10) << "clamped to the maximum";
    EXPECT_NE(app.dump().find("DatePicker#datePicker (0,300,375,190) date=2024-02-10"), std::string::npos) << app.dump();

    picker->setDatePickerMode(ui::DatePickerMode::Time);
    EXPECT_EQ(picker->pickerView().numberOfComponents(), 2);
    EXPECT_EQ(picker->pickerView().selectedTitles(), (std::vector<std::string> { "00", "00" }));
    unsetenv("TZ");
}

TEST_F(ScreenTest, TextViewNotifiesChangesAndComposes)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto tv = ui::TextView::create(ui::Rect(20, 100, 335, 150));
    tv->setIdentifier("textView");
    tv->setFont(ui::Font::system(16, ui::FontWeight::Medium));
    screen.view()->addSubview(tv);
    std::vector<std::string> seen;
    auto token = core::NotificationCenter::defaultCenter().addObserver(ui::TextView::TextDidChangeNotification, [&](const core::Notification& n) {
        // The result points to the posted View pointer and may be null, so it is tested before
        // being followed; comparing with tv drops notices from other text views.
        auto* v = n.objectAs<ui::View*>();
        if (v && *v == tv.get())
            seen.push_back(tv->text() + (tv->hasMarkedText() ? "*" : ""));
    });
    EXPECT_TRUE(driver.type("#textView", "ab"));
    // The composed letters arrive as one change, starred while they are marked; the final
    // character then replaces them in a second change, so abhua* becomes ab滑.
    EXPECT_TRUE(driver.compose("#textView", { "hua" }, std::string("滑")));
    EXPECT_TRUE(driver.pressReturn("#textView"));
    EXPECT_EQ(seen, (std::vector<std::string> { "a", "ab", "abhua*", "ab滑", "ab滑\n" }));
    tv->setText("程序设置");
    EXPECT_EQ(seen.size(), 5u) << "text set in code posts nothing";
    tv->setText(std::string(400, 'x'));
    EXPECT_GT(tv->contentSize().height, 150) << "long text is taller than the view";
    tv->setContentOffset(ui::Point { 0, 40 });
    EXPECT_EQ(tv->contentOffset().y, 40);
}

TEST_F(ScreenTest, SwitchFlipsOnATapOnly)
{
    auto& screen = app.showRoot<ui::ViewController>();
    // The zero size is deliberate: the dump below shows the switch at its own 51 by 31.
    auto sw = ui::Switch::create(ui::Rect(300, 100, 0, 0));
    sw->setIdentifier("likeSw");
    screen.view()->addSubview(sw);
    std::vector<bool> changes;
    sw->addTarget(ui::ControlEvent::ValueChanged, [&](ui::Control& c) { changes.push_back(static_cast<ui::Switch&>(c).isOn()); });
    // Turned on in code first, without a report, so the two taps must give false and then true.
    sw->setOn(true);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(driver.tap("#likeSw"));
    EXPECT_TRUE(driver.tap("#likeSw"));
    EXPECT_EQ(changes, (std::vector<bool> { false, true }));
    EXPECT_NE(app.dump().find("Switch#likeSw (300,100,51,31) on"), std::string::npos);
}

}
