/*
 * Runs a date popup whose state is an `FNDateWheel`: the picker view asks this class for rows,
 * reports turns through `didSelectRow`, and is reloaded from the wheel's state. The factory fills
 * the text lists, builds the card and turns the wheels to today; `setCurrentTime` turns them to a
 * preset by the same route. Confirming joins the texts at the wheel's indexes, tells the delegate
 * and closes. `m_wheel` is empty until the factory fills it, so a picker has to come from there.
 */
#include "firna/common/widgets/SWCenterDatePickerView.h"
#include "firna/common/DeviceUtils.h"

#include "firna/common/ScreenScaling.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const ui::Color kRowColor = ui::Color::rgb255(29, 37, 61);
const ui::Color kUnderlineColor = ui::Color::rgb255(167, 176, 194);

double screenWidth() { return ui::Screen::main().width; }

// Made anew for each use in the local time zone, so "today" is the user's day.
core::Calendar calendar() { return core::Calendar(core::TimeZone::local()); }

}

// The order matters: `viewType` decides the number of columns and the date format, and the lists
// and `m_wheel` must exist before `buildSheet` and `getNowDate`, as the picker view draws its rows
// from them.
std::shared_ptr<SWCenterDatePickerView> SWCenterDatePickerView::initDatePickerViewWithType(unsigned long viewType,
    SWCenterDatePickerViewDelegate* Delegate)
{
    auto view = std::make_shared<SWCenterDatePickerView>();
    view->viewType = viewType;
    view->setDelegate(Delegate);

    // Lists: this year is the last.
    const double now = core::Clock::shared().now();
    const auto today = calendar().components(now);
    view->m_wheel.emplace(kFirstYear, today.year);
    // The list's position is the wheel's row, so 2024 stands at row 2024 - 1970 = 54.
    for (long year = kFirstYear; year <= view->m_wheel->lastYear(); ++year)
        view->yearArray.push_back(std::to_string(year));
    char buf[16];
    for (int month = 1; month <= 12; ++month) {
        std::snprintf(buf, sizeof buf, "%02d", month);
        view->monthArray.push_back(buf);
    }
    view->configDayArrayWithDaysNumber(31);

    view->buildSheet();
    // The formatter pads the day, so this start text reads like "2024-03-05", while a confirmed
    // choice reads "2024-03-5".
    view->dateStr = core::DateFormatter(view->hasDayColumn() ? "yyyy-MM-dd" : "yyyy-MM").stringFromDate(now);
    view->getNowDate(now, true);
    return view;
}

// A 390 wide screen gives 390 / 375 = 1.04. Above 414 the height is used: 800 by 600 gives 600 /
// 375 = 1.6.
double SWCenterDatePickerView::unit()
{
    const auto& screen = ui::Screen::main();
    return (screen.width <= 414 ? screen.width : screen.height) / 375;
}

void SWCenterDatePickerView::buildSheet()
{
    const auto& screen = ui::Screen::main();
    const double W = screen.width;
    const double k = unit();
    setFrame(ui::Screen::bounds());
    setBackgroundColor(ui::Color::rgb255(51, 51, 51, 0.3));

    auto& card = bgView();
    // Card and wheel heights scale with the width and round up to whole points. At 375 the card is
    // 236 high and the wheel 180, which leaves 56 below the wheel for the buttons.
    const double height = std::ceil(W * 236 / 375);
    card->setFrame(ui::Rect(10, screen.height - DeviceUtils::vg_safeDistanceBottom() - 10 - height, W - 20, height));
    card->layer().cornerRadius = 22 * k;

    auto& picker = wheel();
    card->addSubview(picker);
    // The card already has its frame here, which this width is read from.
    picker->setFrame(ui::Rect(0, 0, card->bounds().width(), std::ceil(W * 180 / 375)));

    auto buttons = addCardButtons(*card, "cancelBtn", "sureBtn");
    placeCardButtons(*card, buttons.cancel.get(), buttons.confirm.get());
    buttons.cancel->addTarget(this, &SWCenterDatePickerView::dismiss, ui::ControlEvent::TouchUpInside);
    buttons.confirm->addTarget(this, &SWCenterDatePickerView::sureBtnClick, ui::ControlEvent::TouchUpInside);
}

const std::shared_ptr<ui::View>& SWCenterDatePickerView::bgView()
{
    if (!m_bgView) {
        m_bgView = ui::View::create();
        m_bgView->setIdentifier("bgView");
        m_bgView->setBackgroundColor(ui::Color::whiteColor());
        m_bgView->setClipsToBounds(true);
        addSubview(m_bgView);
    }
    return m_bgView;
}

// --- Selection -------------------------------------------------------------------------------

void SWCenterDatePickerView::setCurrentTime(const std::string& text)
{
    currentTime = text;
    if (text.empty())
        return;
    // Takes the text as given, even one that does not read as a date; `sureBtnClick` later
    // replaces it with what the wheels show. An empty text has returned before this, leaving
    // wheels and `dateStr` alone.
    dateStr = text;
    auto date = core::DateFormatter(hasDayColumn() ? "yyyy-MM-dd" : "yyyy-MM").dateFromString(text);
    getNowDate(date, true);
}

void SWCenterDatePickerView::getNowDate(std::optional<double> date, bool animated)
{
    const auto parts = calendar().components(date ? *date : core::Clock::shared().now());
    // A year before the first or after the last has no row: the nearest one stands for it.
    m_wheel->standOn(parts.year, parts.month, parts.day);

    // The reload comes before the rows are selected, because the new month may have a different
    // number of days and the picker view must know its rows before it turns to one.
    auto& picker = wheel();
    picker->reloadAllComponents();
    picker->selectRow(m_wheel->yearIndex(), 0, animated);
    picker->selectRow(m_wheel->monthIndex(), 1, animated);
    if (hasDayColumn())
        picker->selectRow(m_wheel->dayIndex(), 2, animated);
}

void SWCenterDatePickerView::DaysfromYear(long year, long month)
{
    m_wheel->daysFor(year, month);
}

void SWCenterDatePickerView::configDayArrayWithDaysNumber(int count)
{
    m_wheel->setDays(count);
}

// Days carry no leading zero, unlike the months.
std::vector<std::string> SWCenterDatePickerView::dayArray() const
{
    std::vector<std::string> days;
    for (long day = 1; day <= m_wheel->dayCount(); ++day)
        days.push_back(std::to_string(day));
    return days;
}

void SWCenterDatePickerView::didSelectRow(ui::PickerView& picker, long row, long component)
{
    switch (component) {
    case 0:
        m_wheel->selectYear(row);
        break;
    case 1:
        m_wheel->selectMonth(row);
        break;
    case 2:
        m_wheel->selectDay(row);
        break;
    default:
        break;
    }
    // A turn of the year or month can change the length of the day column: February has 29 days in
    // 2024 and 28 in 2023. The reload makes the picker view ask for the row counts again.
    picker.reloadAllComponents();
}

// The delegate is called before the picker leaves the window, and `keep` holds the picker through
// both, even if the delegate lets go of its own reference. Year 2024, month row 2 and day 5 give
// "2024-03-5"; the year-month form gives "2024-03" through the overload without a day.
void SWCenterDatePickerView::sureBtnClick()
{
    auto keep = shared_from_this();
    const std::string year = textAt(yearArray, m_wheel->yearIndex());
    const std::string month = textAt(monthArray, m_wheel->monthIndex());
    if (!hasDayColumn()) {
        dateStr = year + "-" + month;
        if (auto* d = delegate())
            d->selectWithSelectTime(dateStr, year, month);
    } else {
        const std::string day = std::to_string(m_wheel->day());
        dateStr = year + "-" + month + "-" + day;
        if (auto* d = delegate())
            d->selectWithSelectTime(dateStr, year, month, day);
    }
    removeFromSuperview();
}

// An index outside the list gives an empty text, so a caller need not check the row first.
std::string SWCenterDatePickerView::textAt(const std::vector<std::string>& list, long index) const
{
    if (index < 0 || index >= static_cast<long>(list.size()))
        return {};
    return list[static_cast<size_t>(index)];
}

// --- Showing ---------------------------------------------------------------------------------

void SWCenterDatePickerView::showDatePickerView()
{
    auto& app = ui::Application::shared();
    if (app.applicationState() != ui::Application::State::Active || app.windows().empty())
        return;
    ui::Window* window = app.windows().front();
    window->makeKeyAndVisible();
    window->endEditingBeneath(this); // the form's keyboard goes down before the picker appears
    window->addSubview(shared_from_this());
    // The pop-in runs on the card alone; the dimmed background appears at once.
    exChangeOut(*bgView(), 0.5);
}

// The delegate is not told, and the wheels keep their position for the next showing. Nothing may
// follow the removal here, since the window may have held the last reference.
void SWCenterDatePickerView::dismiss()
{
    removeFromSuperview();
}

void SWCenterDatePickerView::exChangeOut(ui::View& view, double dur)
{
    ui::LayerAnimation pop;
    pop.keyPath = "transform";
    // The card overshoots to 1.2, dips to 0.9 and settles at 1.0. The last value is the natural
    // scale, so holding it after the end leaves the card at its true size.
    pop.values = { 0.1, 1.2, 0.9, 1.0 };
    pop.duration = dur;
    pop.timingFunction = "easeInEaseOut";
    pop.removedOnCompletion = false;
    pop.fillForwards = true;
    view.layer().addAnimation("transform", pop);
}

void SWCenterDatePickerView::touchesEnded(const ui::Touch& touch)
{
    const ui::Point point = touch.locationIn(*this);
    // The point is taken in this view's coordinates, the same ones the card's frame is in. Where
    // the touch began plays no part.
    if (!bgView()->frame().contains(point))
        removeFromSuperview();
}

// --- Wheel -----------------------------------------------------------------------------------

long SWCenterDatePickerView::numberOfComponentsInPickerView(ui::PickerView&)
{
    return hasDayColumn() ? 3 : 2;
}

long SWCenterDatePickerView::numberOfRowsInComponent(ui::PickerView&, long component)
{
    switch (component) {
    case 0:
        return static_cast<long>(yearArray.size());
    case 1:
        return static_cast<long>(monthArray.size());
    case 2:
        return m_wheel->dayCount();
    default:
        return 0;
    }
}

double SWCenterDatePickerView::widthForComponent(ui::PickerView&, long)
{
    // Both forms fill the same total: 3 columns of 60 or 2 of 90 make 180 units.
    return (hasDayColumn() ? 60 : 90) * unit();
}

double SWCenterDatePickerView::rowHeightForComponent(ui::PickerView&, long)
{
    return 60 * unit();
}

std::shared_ptr<ui::View> SWCenterDatePickerView::viewForRow(ui::PickerView& picker, long row, long component,
    std::shared_ptr<ui::View> reusing)
{
    // The platform's selection lines do not show.
    const auto& lines = picker.subviews();
    // The size checks matter because the code relies on the picker view's inner subviews, whose
    // number may differ.
    if (lines.size() > 1)
        lines[1]->setBackgroundColor(ui::Color::clear());
    if (lines.size() > 2)
        lines[2]->setBackgroundColor(ui::Color::clear());

    const double k = unit();
    auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
    // A reused label already has its underline, so size, font and underline are set for a new one
    // alone; otherwise lines would pile up. Text and colour are set again for each row below.
    if (!label) {
        const double width = widthForComponent(picker, component);
        const double height = rowHeightForComponent(picker, component);
        label = ui::Label::create(ui::Rect(0, 0, width, height));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::boldSystem(FNScaledFontSize(18, screenWidth())));
        // Centred and 40 units long: in a column 90 wide it starts at 25. It straddles the row's
        // lower edge, half above and half below.
        auto underline = ui::View::create(ui::Rect((width - 40 * k) / 2, height - k / 2, 40 * k, k));
        underline->setIdentifier("underline");
        underline->setBackgroundColor(kUnderlineColor);
        label->addSubview(underline);
    }
    label->setTextColor(kRowColor);
    switch (component) {
    case 0:
        label->setText(textAt(yearArray, row) + "年");
        break;
    case 1:
        label->setText(textAt(monthArray, row) + "月");
        break;
    case 2:
        // Row 4 reads "5日". A row past the month's end shows the bare unit, as an unknown year or
        // month row does.
        label->setText((row >= 0 && row < m_wheel->dayCount() ? std::to_string(row + 1) : std::string()) + "日");
        break;
    default:
        label->setText({});
        break;
    }
    return label;
}
