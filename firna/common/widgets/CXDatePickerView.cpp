/*
 * Shows a date wheel on a card that slides up over a shaded full-screen view, and reports the
 * choice through a callback. The factories create a manager, which supplies columns, row texts and
 * the selection, and make() builds the sheet around it. The wheel asks this view for its contents,
 * and the view passes those questions and each selection on to the manager. Appearance setters
 * mostly store a value and reload the wheel, which then reads it in viewForRow or
 * rebuildUnitLabels. Cancel, a tap on the shade and confirm all end in dismiss, which takes the
 * sheet apart.
 */
#include "firna/common/widgets/CXDatePickerView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// What a row label shows when a selected-row colour or font is left unset.
const ui::Color kLabelDefaultColor = ui::Color::black();
const ui::Font kLabelDefaultFont = ui::Font::system(17);
const ui::Color kYearLabelColor = ui::Color::rgb255(228, 232, 239);

double screenWidth() { return ui::Screen::main().width; }
double screenHeight() { return ui::Screen::main().height; }

}

std::shared_ptr<CXDatePickerView> CXDatePickerView::initWithDateStyle(unsigned long style, DoneBlock completeBlock)
{
    return initWithDateStyle(style, std::nullopt, std::move(completeBlock));
}

// The callback is stored after the sheet is built; confirm is the place that reads it, so nothing
// can call it earlier.
std::shared_ptr<CXDatePickerView> CXDatePickerView::initWithDateStyle(unsigned long style, std::optional<CXDate> scrollToDate,
    DoneBlock completeBlock)
{
    auto view = make(std::make_shared<CXDatePickerViewManager>(style, scrollToDate));
    view->doneBlock = std::move(completeBlock);
    return view;
}

// Leaves doneBlock unset, so confirm reports the day, hour and minute indexes and no date.
std::shared_ptr<CXDatePickerView> CXDatePickerView::initWithZeroDayCompleteBlock(DoneZeroDayBlock completeBlock)
{
    auto view = make(std::make_shared<CXDatePickerViewManager>(4, std::nullopt, true));
    view->doneZeroDayBlock = std::move(completeBlock);
    return view;
}

// Creation takes two steps because show, dismiss and confirm use shared_from_this, which needs an
// owning shared_ptr. The manager is set before buildSheet since the wheel's callbacks read it
// without a null check.
std::shared_ptr<CXDatePickerView> CXDatePickerView::make(std::shared_ptr<CXDatePickerViewManager> manager)
{
    auto view = std::make_shared<CXDatePickerView>();
    view->manager = std::move(manager);
    view->buildSheet();
    view->manager->setDatePicker(view->datePicker());
    view->manager->setBackYearView(view->backYearView());
    return view;
}

// --- Building --------------------------------------------------------------------------------

void CXDatePickerView::buildSheet()
{
    const double W = screenWidth();
    const double H = screenHeight();
    setFrame(ui::Rect(0, 0, W, H));
    setBackgroundColor(ui::Color::clear());
    // Keeps the proportion 236 to 375, rounded up to a whole point: a width of 375 gives 236 and a
    // width of 390 gives 246.
    m_pickerViewHeight = std::ceil(W * 236 / 375);

    // The card's top starts at the screen's bottom edge, out of sight, so show can slide it up.
    buttomView = ui::View::create(ui::Rect(15, H, W - 60, cardHeight()));
    buttomView->setIdentifier("buttomView");
    buttomView->setBackgroundColor(ui::Color::whiteColor());
    buttomView->layer().cornerRadius = 23;
    buttomView->setClipsToBounds(true);
    // Captures plain this: the view owns the card, and a strong pointer here would make the two
    // keep each other alive.
    buttomView->onLayoutSubviews = [this](ui::View&) { placeButtons(); };
    addSubview(buttomView);

    auto& picker = wheel();
    picker->showsSelectionIndicator = true;
    picker->setFrame(ui::Rect(0, m_topViewHeight, W - 30, m_pickerViewHeight));
    buttomView->addSubview(picker);
    backYearView()->setFrame(ui::Rect(0, m_topViewHeight, W - 30, m_pickerViewHeight));

    auto buttons = addCardButtons(*buttomView, "cancelButton", "confirmButton");
    buttons.cancel->addTarget(this, &CXDatePickerView::dismiss, ui::ControlEvent::TouchUpInside);
    // The fields hold the buttons weakly, so each later use locks them first and copes with a
    // button that has gone.
    cancelButton = buttons.cancel;
    buttons.confirm->addTarget(this, &CXDatePickerView::confirm, ui::ControlEvent::TouchUpInside);
    confirmButton = buttons.confirm;
    placeButtons();

    auto tap = ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { dismiss(); });
    // As the delegate, this view turns away touches on the card in
    // gestureRecognizerShouldReceiveTouch; without it, a tap on the card could dismiss the sheet.
    tap->setDelegate(this);
    addGestureRecognizer(tap);
}

// Created on first use, so the colour setters and the layout code can call this in any order.
const std::shared_ptr<ui::Label>& CXDatePickerView::backYearView()
{
    if (!m_backYearView) {
        m_backYearView = ui::Label::create();
        m_backYearView->setIdentifier("backYearView");
        m_backYearView->setTextAlignment(ui::TextAlignment::Center);
        m_backYearView->setFont(ui::Font::system(110));
        m_backYearView->setTextColor(kYearLabelColor);
    }
    return m_backYearView;
}

// Must run again whenever the card or the wheel changes size, as the covered strip depends on
// both. If the wheel ends at 290 and the returned y is 270, 20 points are covered; with y at 300
// the result is held at 0.
void CXDatePickerView::placeButtons()
{
    const double y = placeCardButtons(*buttomView, cancelButton.lock().get(), confirmButton.lock().get());
    // The buttons stand in front of the wheel's lowest points: the wheel shows no row under them.
    wheel()->setObscuredBottom(std::max(0.0, wheel()->frame().maxY() - y));
}

// Puts the card at y 0, and show then moves it to its place at the bottom. Set the heights before
// calling show.
void CXDatePickerView::layoutCard()
{
    const double W = screenWidth();
    buttomView->setFrame(ui::Rect(15, 0, W - 30, cardHeight()));
    datePicker()->setFrame(ui::Rect(0, m_topViewHeight, W - 30, m_pickerViewHeight));
    backYearView()->setFrame(ui::Rect(0, m_topViewHeight, W - 30, m_pickerViewHeight));
    placeButtons();
    reloadWheel();
}

void CXDatePickerView::reloadWheel()
{
    wheel()->reloadAllComponents();
}

// --- Showing ---------------------------------------------------------------------------------

void CXDatePickerView::show()
{
    auto& app = ui::Application::shared();
    ui::Window* window = app.keyWindow();
    // Without a key window nothing is shown and no callback runs.
    if (!window)
        return;
    window->endEditingBeneath(this); // the form's keyboard goes down before the picker rises
    // From here the window holds the sheet as a subview, so the caller need not keep a pointer to
    // it.
    window->addSubview(shared_from_this());
    const double W = screenWidth();
    const double H = screenHeight();
    const double height = cardHeight();
    ui::Animation::animate(showAnimationTime, [this, W, H, height] {
        // Leaves 15 points below the card: with a screen height of 812 and a card height of 300, y
        // is 497.
        buttomView->setFrame(ui::Rect(15, H - height - 15, W - 30, height));
        placeButtons();
        setBackgroundColor(ui::Color::black().withAlpha(shadeViewAlphaWhenShow));
    });
}

void CXDatePickerView::dismiss()
{
    // A second tap during the closing animation stops here. Nothing in these methods clears the
    // flag, so a sheet serves for one showing; create a new one for the next.
    if (m_dismissing)
        return;
    m_dismissing = true;
    const double W = screenWidth();
    const double H = screenHeight();
    const double height = cardHeight();
    // Keeps the sheet alive until the animation has ended, even if its other owners let go
    // meanwhile.
    auto self = std::static_pointer_cast<CXDatePickerView>(shared_from_this());
    ui::Animation::animate(
        showAnimationTime,
        [this, W, H, height] {
            buttomView->setFrame(ui::Rect(0, H, W, height));
            placeButtons();
            setBackgroundColor(ui::Color::black().withAlpha(0));
        },
        [self](bool) {
            // Loops over a copy, because each removal changes the view's own list.
            auto subviews = self->subviews();
            for (auto& subview : subviews)
                subview->removeFromSuperview();
            self->removeFromSuperview();
        });
}

void CXDatePickerView::confirm()
{
    // Holds the sheet through the callbacks, which may drop the caller's last pointer to it.
    auto self = shared_from_this();
    std::optional<CXDate> chosen;
    // Cuts the moment to the fields of the manager's pattern: with "yyyy-MM-dd", the time of day
    // is lost. With no moment in the manager, doneBlock receives nullopt.
    if (manager->scrollToDate)
        chosen = CXCategory::cx_dateWithFormatter(*manager->scrollToDate, manager->dateFormatter());
    if (doneZeroDayBlock)
        doneZeroDayBlock(manager->dayIndex(), manager->hourIndex, manager->minuteIndex);
    if (doneBlock)
        doneBlock(chosen);
    // Runs after the callbacks, so they still find the sheet in place. If one of them calls
    // dismiss itself, this call does nothing.
    dismiss();
}

// --- Settings --------------------------------------------------------------------------------

void CXDatePickerView::setDatePickerColor(const ui::Color& color)
{
    m_datePickerColor = color;
    reloadWheel();
}

void CXDatePickerView::setDatePickerFont(const ui::Font& font)
{
    m_datePickerFont = font;
    reloadWheel();
}

// With both the selected colour and the selected font unset, viewForRow draws the selected row
// like the others.
void CXDatePickerView::setDatePickerSelectColor(std::optional<ui::Color> color)
{
    m_datePickerSelectColor = color;
    reloadWheel();
}

void CXDatePickerView::setDatePickerSelectFont(std::optional<ui::Font> font)
{
    m_datePickerSelectFont = font;
    reloadWheel();
}

void CXDatePickerView::setDateUnitLabelColor(const ui::Color& color)
{
    m_dateUnitLabelColor = color;
    reloadWheel();
}

void CXDatePickerView::setDateUnitLabelFont(const ui::Font& font)
{
    m_dateUnitLabelFont = font;
    reloadWheel();
}

void CXDatePickerView::setYearLabelColor(std::optional<ui::Color> color)
{
    m_yearLabelColor = color;
    applyYearLabelColor();
}

void CXDatePickerView::setHideBackgroundYearLabel(bool hide)
{
    m_hideBackgroundYearLabel = hide;
    applyYearLabelColor();
}

// Hiding wins over a chosen colour, which is kept and returns when hiding is turned off. The text
// is made clear instead of hiding the label, because the unit labels are its subviews and would
// vanish with it.
void CXDatePickerView::applyYearLabelColor()
{
    if (m_hideBackgroundYearLabel)
        backYearView()->setTextColor(ui::Color::clear());
    else
        backYearView()->setTextColor(m_yearLabelColor.value_or(kYearLabelColor));
}

// The manager applies the limit. As nullopt is ignored, a limit once set can be replaced here but
// not removed.
void CXDatePickerView::setMaxLimitDate(std::optional<CXDate> date)
{
    if (!date)
        return; // keeps the previous limit
    m_maxLimitDate = date;
    manager->setMaxLimitDate(date);
}

void CXDatePickerView::setMinLimitDate(std::optional<CXDate> date)
{
    if (!date)
        return;
    m_minLimitDate = date;
    manager->setMinLimitDate(date);
}

void CXDatePickerView::setPickerRowHeight(double height)
{
    m_pickerRowHeight = height;
    reloadWheel();
}

// Replaces the height that buildSheet worked out from the screen width.
void CXDatePickerView::setPickerViewHeight(double height)
{
    m_pickerViewHeight = height;
    layoutCard();
}

void CXDatePickerView::setTopViewHeight(double height)
{
    m_topViewHeight = height;
    layoutCard();
}

void CXDatePickerView::setDoneButtonTitle(const std::string& title)
{
    if (auto button = confirmButton.lock())
        button->setTitle(title);
}

void CXDatePickerView::setDoneButtonColor(const ui::Color& color)
{
    if (auto button = confirmButton.lock())
        button->setTitleColor(color);
}

void CXDatePickerView::setDoneButtonFont(const ui::Font& font)
{
    if (auto button = confirmButton.lock())
        button->titleLabel().setFont(font);
}

void CXDatePickerView::setCancelButtonTitle(const std::string& title)
{
    if (auto button = cancelButton.lock())
        button->setTitle(title);
}

void CXDatePickerView::setCancelButtonColor(const ui::Color& color)
{
    if (auto button = cancelButton.lock())
        button->setTitleColor(color);
}

void CXDatePickerView::setCancelButtonFont(const ui::Font& font)
{
    if (auto button = cancelButton.lock())
        button->titleLabel().setFont(font);
}

// --- Wheel -----------------------------------------------------------------------------------

long CXDatePickerView::numberOfComponentsInPickerView(ui::PickerView&)
{
    // Rebuilding the labels when the wheel asks for its columns keeps the units in step with the
    // manager's columns and with changed label settings.
    rebuildUnitLabels();
    return static_cast<long>(manager->unitArray().size());
}

void CXDatePickerView::rebuildUnitLabels()
{
    auto& label = backYearView();
    auto old = label->subviews();
    for (auto& subview : old)
        subview->removeFromSuperview();
    // Only style 0 uses separate labels; for styles 1 and 2, viewForRow adds the unit to the row
    // text. The old labels are removed before this test, so switching style leaves none behind.
    if (dateLabelUnitStyle != 0 || hideDateNameLabel)
        return;
    const auto& units = manager->unitArray();
    const auto& columns = manager->columns();
    const double n = static_cast<double>(units.size());
    const double width = screenWidth() - 30;
    const double y = (label->bounds().height() - 15) / 2;
    for (size_t i = 0; i < units.size(); ++i) {
        bool yearColumn = i < columns.size() && columns[i] == CXDatePickerViewManager::Column::Year;
        // Starts from the column's centre and shifts right, further for the year. With a width of
        // 345 and three columns, year first, x is 77.5, 182.5 and 297.5.
        double x = width / (2 * n) + (yearColumn ? 20 : 10) + static_cast<double>(i) * width / n;
        auto unit = ui::Label::create(ui::Rect(x, y, 15, 15));
        unit->setText(units[i]);
        unit->setTextColor(m_dateUnitLabelColor);
        unit->setFont(m_dateUnitLabelFont);
        label->addSubview(unit);
    }
}

std::vector<std::shared_ptr<ui::Label>> CXDatePickerView::unitLabels() const
{
    std::vector<std::shared_ptr<ui::Label>> labels;
    // Reads the field directly, since backYearView() would create the label and cannot be called
    // from a const method.
    if (!m_backYearView)
        return labels;
    for (const auto& subview : m_backYearView->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview))
            labels.push_back(label);
    return labels;
}

long CXDatePickerView::numberOfRowsInComponent(ui::PickerView&, long component)
{
    auto counts = manager->getNumberOfRowsInComponent();
    // A column outside the manager's list has no rows.
    return component >= 0 && component < static_cast<long>(counts.size()) ? counts[static_cast<size_t>(component)] : 0;
}

double CXDatePickerView::rowHeightForComponent(ui::PickerView&, long)
{
    return m_pickerRowHeight;
}

std::shared_ptr<ui::View> CXDatePickerView::viewForRow(ui::PickerView& picker, long row, long component, std::shared_ptr<ui::View> reusing)
{
    auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
    if (!label) {
        label = ui::Label::create();
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clear());
    }
    const auto& units = manager->unitArray();
    const std::string unit = component >= 0 && component < static_cast<long>(units.size()) ? units[static_cast<size_t>(component)] : std::string();
    std::string text = manager->textForRow(row, component);
    // A reused label still carries its last row's look, so colour, font and text are set again for
    // each row.
    label->setTextColor(m_datePickerColor);
    label->setFont(m_datePickerFont);
    if (dateLabelUnitStyle == 1 && !hideDateNameLabel)
        text += unit;
    // Setting one of the two is enough to mark the selected row; the other then takes the label
    // default, not the normal row's value. Style 2 adds its unit inside this branch, so it too
    // needs one of them set.
    if ((m_datePickerSelectFont || m_datePickerSelectColor) && manager->isSelectedRow(row, component)) {
        label->setTextColor(m_datePickerSelectColor.value_or(kLabelDefaultColor));
        label->setFont(m_datePickerSelectFont.value_or(kLabelDefaultFont));
        if (dateLabelUnitStyle == 2 && !hideDateNameLabel)
            text += unit;
    }
    label->setText(text);

    if (hideSegmentedLine) {
        // The separator lines are recognised by their height of at most 1 point, and are made
        // clear each time a row is supplied.
        for (const auto& line : picker.subviews())
            if (line->frame().height() <= 1)
                line->setBackgroundColor(ui::Color::clear());
    }
    return label;
}

void CXDatePickerView::didSelectRow(ui::PickerView&, long row, long component)
{
    // The view keeps no selection of its own; confirm later reads the result from the manager.
    manager->didSelectRow(row, component);
}

bool CXDatePickerView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // A touch that has no view counts as outside the card and is accepted.
    return !(touch.view && buttomView && touch.view->isDescendantOf(*buttomView));
}
