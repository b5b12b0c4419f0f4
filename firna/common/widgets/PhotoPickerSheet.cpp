/*
 * Builds a bottom sheet of rows once, then puts it on a window and takes it off again. `create`
 * makes the sheet and has `build` lay out the dimmed mask and the panel; `show` hands the sheet to
 * the window. The way out is `dismiss`, which stays silent, or `choose`, which passes the row's
 * index to the callback. Showing and closing use `shared_from_this()`, so a `shared_ptr` must own
 * the sheet.
 */
#include "firna/common/widgets/PhotoPickerSheet.h"

#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace photopicker {

// The constructor leaves `m_mask` and `m_panel` null, so a sheet made without `create` has no
// content and `panel()` must not be called on it.
std::shared_ptr<ActionSheet> ActionSheet::create(std::vector<Row> rows, std::function<void(long)> didSelect)
{
    auto sheet = std::make_shared<ActionSheet>(std::move(rows), std::move(didSelect));
    sheet->build();
    return sheet;
}

ActionSheet::ActionSheet(std::vector<Row> rows, std::function<void(long)> didSelect)
    : ui::View(ui::Rect(0, 0, ui::Screen::main().width, ui::Screen::main().height))
    , m_rows(std::move(rows))
    , m_didSelect(std::move(didSelect))
{
    setIdentifier("photoPickerSheet");
}

void ActionSheet::build()
{
    const double width = bounds().width();
    m_mask = ui::View::create(bounds());
    m_mask->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.4));
    m_mask->addGestureRecognizer(ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { dismiss(); }));
    addSubview(m_mask);

    // The panel is as tall as its content: two rows of 50 give 8 + 50 + 100 = 158, so it starts
    // 158 above the sheet's bottom edge.
    double height = CancelGap + 50;
    for (const auto& row : m_rows)
        height += row.height;
    m_panel = ui::View::create(ui::Rect(0, bounds().height() - height, width, height));
    m_panel->setBackgroundColor(ui::Color::rgb255(240, 240, 242));
    addSubview(m_panel);

    double y = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        // The cell stops half a point short of its row, which lets the panel's grey show through
        // as a separator line.
        auto cell = ui::View::create(ui::Rect(0, y, width, row.height - 0.5));
        cell->setBackgroundColor(ui::Color::whiteColor());
        m_panel->addSubview(cell);
        // The title fills the row, raised when a subtitle goes under it.
        auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, row.subtitle.empty() ? 0 : -10, width, row.height - 0.5));
        button->setIdentifier("sheetRow" + std::to_string(i));
        button->setTitle(row.title);
        button->setTitleColor(ui::Color::black());
        button->titleLabel().setFont(ui::Font::system(17));
        // The index is captured by value because `i` is gone by the time a row is tapped.
        const long index = static_cast<long>(i);
        button->addTarget(ui::ControlEvent::TouchUpInside, [this, index](ui::Control&) { choose(index); });
        cell->addSubview(button);
        if (!row.subtitle.empty()) {
            auto subtitle = ui::Label::create(ui::Rect(0, row.height / 2 + 6, width, 16));
            subtitle->setText(row.subtitle);
            subtitle->setFont(ui::Font::system(12));
            subtitle->setTextColor(ui::Color::rgb255(153, 153, 153));
            subtitle->setTextAlignment(ui::TextAlignment::Center);
            // The label lies over the lower part of the button, so it must not take the touches
            // meant for the row.
            subtitle->setUserInteractionEnabled(false);
            cell->addSubview(subtitle);
        }
        y += row.height;
    }
    auto cancel = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, y + CancelGap, width, 50));
    cancel->setIdentifier("sheetCancel");
    cancel->setBackgroundColor(ui::Color::whiteColor());
    cancel->setTitle("取消");
    cancel->setTitleColor(ui::Color::black());
    cancel->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismiss(); });
    m_panel->addSubview(cancel);
}

void ActionSheet::show()
{
    auto& app = ui::Application::shared();
    ui::Window* window = app.keyWindow();
    // With no key window the first window serves instead; with no window at all the sheet is left
    // unshown and the callback is not called.
    if (!window && !app.windows().empty())
        window = app.windows().front();
    if (!window) {
        core::logLine("sheet not shown: the app has no window");
        return;
    }
    window->endEditingBeneath(this); // the form's keyboard goes down before the sheet rises
    window->addSubview(shared_from_this());
}

void ActionSheet::dismiss()
{
    auto keep = shared_from_this();
    removeFromSuperview();
}

void ActionSheet::choose(long index)
{
    // The window may hold the last reference, so `keep` holds the sheet until this method ends.
    // The callback runs after the sheet has gone, which leaves it free to show something else.
    auto keep = shared_from_this();
    auto block = m_didSelect;
    removeFromSuperview();
    if (block)
        block(index);
}

}
