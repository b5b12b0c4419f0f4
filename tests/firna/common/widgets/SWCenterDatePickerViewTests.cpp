/*
 * Tests a date picker card with wheels for year and month and, for type 1, day: its range,
 * presets, confirm calls, ways of closing and look. A test makes a picker, may preset it, shows it
 * and drives it by wheel rows and button titles. Results are read from the wheel titles, the
 * picker's test view and the calls a recording delegate kept. The fixture fixes both clock and
 * time zone, because the current date decides the last year offered and the default selection.
 */
#include "PickerTestZone.h"
#include "PopupFixture.h"
#include "ScreenViews.h"

#include "firna/common/widgets/SWCenterDatePickerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

// Both forms go into one list, and the length of an entry tells which was called: three strings
// for year and month, four when a day came too.
class Receiver : public SWCenterDatePickerViewDelegate {
public:
    std::vector<std::vector<std::string>> calls;
    void selectWithSelectTime(const std::string& time, const std::string& year, const std::string& month) override
    {
        calls.push_back({ time, year, month });
    }
    void selectWithSelectTime(const std::string& time, const std::string& year, const std::string& month, const std::string& day) override
    {
        calls.push_back({ time, year, month, day });
    }
};

// Answers only the year-month form.
class MonthOnlyReceiver : public SWCenterDatePickerViewDelegate {
public:
    int calls = 0;
    void selectWithSelectTime(const std::string&, const std::string&, const std::string&) override { ++calls; }
};

// On an iPhone X (375 × 812, home indicator 34); the clock starts at 2024-01-01 16:00:00 Beijing
// time. The app is active, as a launched app is.
class YearMonthPicker : public PopupFixture {
protected:
    // The base set-up resets the application, so it has to become active afterwards; a picker
    // asked to show in an inactive app stays off the window.
    void SetUp() override
    {
        PopupFixture::SetUp();
        ui::Application::shared().becomeActive();
    }

    // Returns a reference, so a missing view cannot be signalled by null. It throws instead, and
    // the test fails with the identifier in the message rather than crashing on a null pointer.
    template <typename T>
    static T& part(SWCenterDatePickerView& picker, const char* identifier)
    {
        auto* found = findViewNamed<T>(picker, identifier);
        if (!found)
            throw std::runtime_error(std::string("no view #") + identifier);
        return *found;
    }
    static ui::PickerView& wheel(SWCenterDatePickerView& picker) { return part<ui::PickerView>(picker, "datePicker"); }
    static ui::View& card(SWCenterDatePickerView& picker) { return part<ui::View>(picker, "bgView"); }
    std::vector<std::string> titles(SWCenterDatePickerView& picker) { return wheel(picker).selectedTitles(); }

    // Built with the fixture and so before SetUp: the zone is already set when a test makes its
    // first picker, and the old one returns when the fixture is destroyed.
    pickers_test::BeijingTime zone;
    Receiver receiver;
};

TEST_F(YearMonthPicker, YearsRunFrom1970ToThisYearAndTodayIsSelected)
{
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(1, &receiver);
    // Both ends count: 2024 − 1970 + 1 = 55 years.
    ASSERT_EQ(picker->testView().yearArray.size(), 55u);
    EXPECT_EQ(picker->testView().yearArray.front(), "1970");
    EXPECT_EQ(picker->testView().yearArray.back(), "2024");
    EXPECT_EQ(picker->testView().dateStr, "2024-01-01");
    // Month titles are padded to two digits and day titles are not, while the starting dateStr
    // above pads both.
    EXPECT_EQ(titles(*picker), (std::vector<std::string> { "2024年", "01月", "1日" }));
    EXPECT_EQ(picker->testView().dayArray.size(), 31u);

    auto months = SWCenterDatePickerView::initDatePickerViewWithType(0, &receiver);
    EXPECT_EQ(months->testView().dateStr, "2024-01");
    EXPECT_EQ(wheel(*months).numberOfComponents(), 2);
}

TEST_F(YearMonthPicker, ConfirmHandsTheTextsToTheDelegate)
{
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(0, &receiver);
    picker->setCurrentTime("2023-11");
    picker->showDatePickerView();
    // Rows count from zero, so a year's row is its distance from 1970 (here 54), and month row 2
    // is "03".
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, 2024 - 1970));
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 1, 2));
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(receiver.calls, (std::vector<std::vector<std::string>> { { "2024-03", "2024", "03" } }));
    EXPECT_EQ(picker->testView().dateStr, "2024-03");
    EXPECT_EQ(picker->superview(), nullptr) << "removed at once";

    auto days = SWCenterDatePickerView::initDatePickerViewWithType(1, &receiver);
    days->setCurrentTime("2024-03-20");
    days->showDatePickerView();
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 2, 4));
    ASSERT_TRUE(driver->tap("确定"));
    // Row 4 is the fifth day. The text is put together from the wheel titles, so the day has no
    // leading zero here either: "2024-03-5".
    EXPECT_EQ(receiver.calls.back(), (std::vector<std::string> { "2024-03-5", "2024", "03", "5" }));
    EXPECT_EQ(days->testView().dateStr, "2024-03-5");
}

TEST_F(YearMonthPicker, DayFollowsTheMonthAndYear)
{
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(1, &receiver);
    picker->setCurrentTime("2023-01-31");
    picker->showDatePickerView();
    EXPECT_EQ(titles(*picker), (std::vector<std::string> { "2023年", "01月", "31日" }));

    // February 2023 has 28 days, so the day wheel shrinks from 31 rows and the selected 31st moves
    // back to the last row left.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 1, 1)); // February 2023
    EXPECT_EQ(titles(*picker), (std::vector<std::string> { "2023年", "02月", "28日" }));
    EXPECT_EQ(picker->testView().dayArray.size(), 28u);

    // The leap year adds a 29th row, but the selection stays on the 28th: the day that was moved
    // back is kept, and the 31st first preset is not remembered.
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 0, 2024 - 1970));
    EXPECT_EQ(titles(*picker), (std::vector<std::string> { "2024年", "02月", "28日" }));
    EXPECT_EQ(picker->testView().dayArray.size(), 29u);
    EXPECT_EQ(wheel(*picker).numberOfRowsInComponent(2), 29);

    // A preset of a February turns the day wheel to its length before any touch.
    auto preset = SWCenterDatePickerView::initDatePickerViewWithType(1, &receiver);
    // 2000 is divisible by 400 and so a leap year, which gives 29 rows although it ends a century.
    preset->setCurrentTime("2000-02-10");
    EXPECT_EQ(wheel(*preset).numberOfRowsInComponent(2), 29);
    preset->setCurrentTime("1900-02-10");
    EXPECT_EQ(titles(*preset), (std::vector<std::string> { "1970年", "02月", "10日" })) << "before 1970: the first year";
    EXPECT_EQ(preset->testView().dayArray.size(), 28u);
    // 1968 was a leap year, so the 29th exists in the preset itself. The year shown is 1970, whose
    // February has 28 days, and the day is fitted to that one.
    preset->setCurrentTime("1968-02-29");
    EXPECT_EQ(titles(*preset), (std::vector<std::string> { "1970年", "02月", "28日" })) << "the day fits the year shown";
}

TEST_F(YearMonthPicker, PresetsThatDoNotReadTurnToToday)
{
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(0, &receiver);
    picker->setCurrentTime("2022-07");
    EXPECT_EQ(titles(*picker), (std::vector<std::string> { "2022年", "07月" }));
    picker->setCurrentTime("");
    EXPECT_EQ(titles(*picker), (std::vector<std::string> { "2022年", "07月" }));
    EXPECT_EQ(picker->testView().currentTime, "");
    // Text in another form moves the wheels to the clock's date, away from the July 2022 they
    // held, while dateStr keeps the text as it was given.
    picker->setCurrentTime("2022年7月");
    EXPECT_EQ(titles(*picker), (std::vector<std::string> { "2024年", "01月" }));
    EXPECT_EQ(picker->testView().dateStr, "2022年7月");
}

TEST_F(YearMonthPicker, KeepsTheChoiceBetweenShowings)
{
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(0, &receiver);
    picker->showDatePickerView();
    ASSERT_TRUE(driver->selectPickerRow("#datePicker", 1, 5));
    ASSERT_TRUE(driver->tap("确定"));
    // The same picker is shown a second time without a new preset, so the June chosen from row 5
    // must come from its own state and not from the clock's January.
    picker->showDatePickerView();
    EXPECT_EQ(titles(*picker), (std::vector<std::string> { "2024年", "06月" }));
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(receiver.calls.back().front(), "2024-06");
}

TEST_F(YearMonthPicker, OnlyATouchOutsideTheCardCloses)
{
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(0, &receiver);
    picker->showDatePickerView();
    EXPECT_EQ(topView(), picker.get());
    // The last two hex digits are the alpha: 4D is 77 of 255, about 0.3.
    EXPECT_EQ(picker->backgroundColor()->hexText(), "#3333334D");
    // Card: 10 in from the sides, 10 above the 34-point inset, 236 high.
    EXPECT_EQ(ui::rectText(card(*picker).frame()), "(10,532,355,236)");
    EXPECT_EQ(card(*picker).layer().cornerRadius, 22);
    // The animation is looked up by its key. Its values go past 1 and below it before they end at
    // exactly 1.0, and the two fill settings checked below go together to hold that end value once
    // the half second is over.
    const auto* pop = card(*picker).layer().animation("transform");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->values, (std::vector<double> { 0.1, 1.2, 0.9, 1.0 }));
    EXPECT_EQ(pop->duration, 0.5);
    EXPECT_EQ(pop->timingFunction, "easeInEaseOut");
    EXPECT_TRUE(pop->fillForwards);
    EXPECT_FALSE(pop->removedOnCompletion);

    // The card spans y 532 to 768, so a touch at 700 lands on it and the picker stays, while one
    // at 200 lands on the dimmed area above and closes it.
    ASSERT_TRUE(driver->tapAt(ui::Point { 187, 700 }));
    EXPECT_EQ(picker->superview(), window.get());
    ASSERT_TRUE(driver->tapAt(ui::Point { 187, 200 }));
    EXPECT_EQ(picker->superview(), nullptr);
    picker->showDatePickerView();
    ASSERT_TRUE(driver->tap("取消"));
    EXPECT_EQ(picker->superview(), nullptr);
    // Neither the outside touch nor the cancel button reports a date.
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(YearMonthPicker, WheelLook)
{
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(0, &receiver);
    picker->showDatePickerView();
    auto& shown = wheel(*picker);
    EXPECT_EQ(ui::rectText(shown.frame()), "(0,0,355,180)");
    // viewForRow takes the row first and the component second, the reverse of the driver's
    // selectPickerRow.
    auto* row = dynamic_cast<ui::Label*>(shown.viewForRow(2024 - 1970, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), "2024年");
    EXPECT_EQ(row->font(), ui::Font::boldSystem(18));
    EXPECT_EQ(row->textColor(), ui::Color::rgb255(29, 37, 61));
    // A 60-point row starting at y 60 is the middle third of the 180-point wheel, which is where
    // the selected row stands.
    EXPECT_EQ(ui::rectText(row->frame()), "(0,60,90,60)");
    ASSERT_EQ(row->subviews().size(), 1u);
    EXPECT_EQ(row->subviews()[0]->backgroundColor(), ui::Color::rgb255(167, 176, 194));
    // The line is centred in the row, (90 − 40) / 2 = 25, and straddles its lower edge: it runs
    // from 59.5 to 60.5 in a row 60 high.
    EXPECT_EQ(ui::rectText(row->subviews()[0]->frame()), "(25,59.5,40,1)");
    EXPECT_EQ(shown.subviews()[1]->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(shown.subviews()[2]->backgroundColor(), ui::Color::clear());

    auto* sure = dynamic_cast<ui::Button*>(card(*picker).viewWithIdentifier("sureBtn"));
    ASSERT_NE(sure, nullptr);
    // The button ends at the card's right edge, 179 + 176 = 355, and starts 4 points below the
    // 180-point wheel.
    EXPECT_EQ(ui::rectText(sure->frame()), "(179,184,176,35)");
    EXPECT_EQ(sure->currentTitleColor().hexText(), "#2E6BE5");
}

TEST_F(YearMonthPicker, ADelegateWithoutTheFormsOperationHearsNothing)
{
    MonthOnlyReceiver monthOnly;
    // Type 1 reports through the form with a day, which this delegate does not override. The call
    // therefore reaches the inherited one, the count stays at zero, and confirming still closes
    // the picker and updates dateStr.
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(1, &monthOnly);
    picker->showDatePickerView();
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(monthOnly.calls, 0);
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_EQ(picker->testView().dateStr, "2024-01-1");
}

TEST_F(YearMonthPicker, NotShownWhileTheAppIsNotActive)
{
    // SetUp made the app active, so this has to come before the picker is asked to show.
    ui::Application::shared().resignActive();
    auto picker = SWCenterDatePickerView::initDatePickerViewWithType(0, &receiver);
    picker->showDatePickerView();
    EXPECT_EQ(picker->superview(), nullptr);
}

}
