/*
 * Keeps a selected row per wheel and builds views only for the rows around it. Data source counts
 * are fetched lazily: setters clear m_countsValid, and ensureWheels() asks again before the wheels
 * are used. Changes to a wheel mark it dirty and request layout; layoutSubviews() then shares out
 * the widths and buildWheel() fills each column, recycling views through the wheel's spare list.
 * Calls that hand out built rows or their titles lay out first, so they match the current
 * selection.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<PickerView> PickerView::create(Rect frame) { return std::make_shared<PickerView>(frame); }

PickerView::PickerView(Rect frame)
    : View(frame)
    , m_wheels(View::create(Rect(0, 0, frame.width(), frame.height())))
    , m_topLine(View::create())
    , m_bottomLine(View::create())
{
    m_wheels->setClipsToBounds(true);
    m_topLine->setBackgroundColor(Color::white(0.8));
    m_bottomLine->setBackgroundColor(Color::white(0.8));
    addSubview(m_wheels);
    addSubview(m_topLine);
    addSubview(m_bottomLine);
}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    m_countsValid = false;
    setNeedsLayout();
}

void PickerView::setObscuredBottom(double height)
{
    if (height == m_obscuredBottom)
        return;
    m_obscuredBottom = height;
    // A dirty wheel gives up all its built rows at the next layout and asks for them again.
    for (auto& w : m_components)
        w.dirty = true;
    setNeedsLayout();
}

// A negative cover counts as none, and one taller than the view leaves 0.
double PickerView::openHeight() const { return std::max(0.0, bounds().height() - std::max(0.0, m_obscuredBottom)); }

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate = delegate;
    m_countsValid = false;
    setNeedsLayout();
}

void PickerView::ensureWheels()
{
    if (m_countsValid)
        return;
    // Set before the data source is asked, so that a data source calling numberOfComponents() from
    // its answer does not start the count over.
    m_countsValid = true;
    auto* ds = m_dataSource.get();
    long count = ds ? std::max(0L, ds->numberOfComponentsInPickerView(*this)) : 0;
    while (static_cast<long>(m_components.size()) > count) {
        // The column is also held by m_wheels as a subview, so dropping the wheel alone would
        // leave it on screen.
        if (m_components.back().column)
            m_components.back().column->removeFromSuperview();
        m_components.pop_back();
    }
    m_components.resize(static_cast<size_t>(count));
    for (long c = 0; c < count; ++c) {
        auto& w = m_components[static_cast<size_t>(c)];
        w.rows = std::max(0L, ds->numberOfRowsInComponent(*this, c));
        // The selection outlives a reload where it can: row 9 of a wheel that now has 5 rows
        // becomes row 4.
        w.selected = w.rows == 0 ? 0 : std::clamp(w.selected, 0L, w.rows - 1);
        w.dirty = true;
        if (!w.column) {
            w.column = View::create();
            m_wheels->addSubview(w.column);
        }
    }
    setNeedsLayout();
}

long PickerView::numberOfComponents()
{
    ensureWheels();
    return static_cast<long>(m_components.size());
}

long PickerView::numberOfRowsInComponent(long component)
{
    ensureWheels();
    return component >= 0 && component < static_cast<long>(m_components.size()) ? m_components[static_cast<size_t>(component)].rows : 0;
}

void PickerView::reloadAllComponents()
{
    m_countsValid = false;
    ensureWheels();
    layoutIfNeeded();
}

void PickerView::reloadComponent(long component)
{
    auto* ds = m_dataSource.get();
    ensureWheels();
    if (!ds || component < 0 || component >= static_cast<long>(m_components.size()))
        return;
    auto& w = m_components[static_cast<size_t>(component)];
    w.rows = std::max(0L, ds->numberOfRowsInComponent(*this, component));
    w.selected = w.rows == 0 ? 0 : std::clamp(w.selected, 0L, w.rows - 1);
    w.dirty = true;
    setNeedsLayout();
    layoutIfNeeded();
}

void PickerView::selectRow(long row, long component, bool)
{
    ensureWheels();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return;
    auto& w = m_components[static_cast<size_t>(component)];
    if (w.rows == 0)
        return;
    w.selected = std::clamp(row, 0L, w.rows - 1);
    w.dirty = true;
    setNeedsLayout();
}

long PickerView::selectedRowInComponent(long component)
{
    ensureWheels();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return -1;
    const auto& w = m_components[static_cast<size_t>(component)];
    return w.rows == 0 ? -1 : w.selected;
}

// The first layout builds the new selection before the delegate hears of it, and the second
// applies what the delegate changed. The delegate gets the row after clamping, not the one asked
// for.
void PickerView::userSelectRow(long row, long component)
{
    selectRow(row, component, true);
    layoutIfNeeded();
    // Holds the picker through the callback, in case the delegate lets go of the last other
    // reference.
    auto keep = shared_from_this();
    if (auto* d = m_delegate.get())
        d->didSelectRow(*this, selectedRowInComponent(component), component);
    layoutIfNeeded();
}

double PickerView::rowHeight(long component)
{
    double h = -1;
    if (auto* d = m_delegate.get())
        h = d->rowHeightForComponent(*this, component);
    // A height of zero or less means the delegate has no say, which also keeps the division in
    // buildWheel() sound.
    return h > 0 ? h : DefaultRowHeight;
}

View* PickerView::viewForRow(long row, long component)
{
    layoutIfNeeded();
    if (component < 0 || component >= static_cast<long>(m_components.size()))
        return nullptr;
    auto& built = m_components[static_cast<size_t>(component)].built;
    auto it = built.find(row);
    return it == built.end() ? nullptr : it->second.get();
}

// Works in two passes: rows outside the window, or all of them when the wheel is dirty, move to
// the spare list; then each row in the window is built if missing and placed. Rows that stay keep
// their views without asking the delegate again.
void PickerView::buildWheel(long component, double x, double width)
{
    auto& w = m_components[static_cast<size_t>(component)];
    double rh = rowHeight(component);
    w.column->setFrame(Rect(x, 0, width, bounds().height()));
    // The rows stand in the part of the wheel that nothing covers.
    const double h = openHeight();
    // The rows that show: as many whole rows as that part holds, an odd number so that the
    // selection stands in its middle with as many rows above it as below; no row is cut by its
    // edges (the selected row alone when not even it fits).
    long fit = rh > 0 ? static_cast<long>(std::floor(h / rh + 1e-9)) : 1;
    // With 216 points and 32-point rows, 6 fit, so 5 show and half is 2. When none fits, fit
    // becomes -1 and half 0, which leaves the selected row alone.
    if (fit % 2 == 0)
        --fit;
    long half = std::max(0L, (fit - 1) / 2);
    long first = std::max(0L, w.selected - half);
    // For an empty wheel last is -1, so every built row is dropped and the build loop does not
    // run.
    long last = w.rows == 0 ? -1 : std::min(w.rows - 1, w.selected + half);
    for (auto it = w.built.begin(); it != w.built.end();) {
        if (it->first < first || it->first > last || w.dirty) {
            it->second->removeFromSuperview();
            w.spare.push_back(it->second);
            it = w.built.erase(it);
        } else {
            ++it;
        }
    }
    w.dirty = false;
    auto* d = m_delegate.get();
    double centerTop = (h - rh) / 2;
    for (long r = first; r <= last; ++r) {
        auto it = w.built.find(r);
        if (it == w.built.end()) {
            std::shared_ptr<View> reuse;
            if (!w.spare.empty()) {
                // Offered to the delegate first. If it returns no view, the spare serves for the
                // title when it is a Label; otherwise a new label is made.
                reuse = w.spare.back();
                w.spare.pop_back();
            }
            std::shared_ptr<View> v = d ? d->viewForRow(*this, r, component, reuse) : nullptr;
            if (!v) {
                auto label = std::dynamic_pointer_cast<Label>(reuse);
                if (!label) {
                    label = Label::create();
                    label->setFont(Font::system(21));
                    label->setTextAlignment(TextAlignment::Center);
                }
                // A reused label only gets new text; font and alignment stay as they were.
                label->setText(d ? d->titleForRow(*this, r, component) : std::string());
                v = label;
            }
            it = w.built.emplace(r, v).first;
            w.column->addSubview(v);
        }
        // Kept rows are placed again too, since a new selection shifts them. In the 216-point case
        // the selected row is at 92 and the one two above it at 28.
        it->second->setFrame(Rect(0, centerTop + static_cast<double>(r - w.selected) * rh, width, rh));
    }
}

void PickerView::layoutSubviews()
{
    ensureWheels();
    Rect b = bounds();
    m_wheels->setFrame(b);
    auto* d = m_delegate.get();
    long n = static_cast<long>(m_components.size());
    std::vector<double> widths(static_cast<size_t>(n), -1);
    double fixed = 0;
    long flexible = 0;
    for (long c = 0; c < n; ++c) {
        // Widths above 0 are fixed and the other wheels share what is left: in 320 points, one
        // wheel of 100 and two without a width give those two 110 each.
        widths[static_cast<size_t>(c)] = d ? d->widthForComponent(*this, c) : -1;
        if (widths[static_cast<size_t>(c)] > 0)
            fixed += widths[static_cast<size_t>(c)];
        else
            ++flexible;
    }
    double rest = flexible ? std::max(0.0, b.width() - fixed) / static_cast<double>(flexible) : 0;
    double total = 0;
    for (auto& w : widths) {
        if (w <= 0)
            w = rest;
        total += w;
    }
    // Fixed widths that leave room are centred as a group; when they exceed the view, the first
    // starts at 0 and m_wheels clips the overflow.
    double x = std::max(0.0, (b.width() - total) / 2);
    for (long c = 0; c < n; ++c) {
        buildWheel(c, x, widths[static_cast<size_t>(c)]);
        x += widths[static_cast<size_t>(c)];
    }
    // One pair of lines spans all wheels, so the first wheel's row height decides for them. With
    // 216 open points and 32-point rows they stand at 91.5 and 124, just outside the selected row.
    double rh = n > 0 ? rowHeight(0) : DefaultRowHeight;
    const double open = openHeight();
    m_topLine->setFrame(Rect(0, (open - rh) / 2 - 0.5, b.width(), 0.5));
    m_bottomLine->setFrame(Rect(0, (open + rh) / 2, b.width(), 0.5));
    m_topLine->setHidden(!showsSelectionIndicator);
    m_bottomLine->setHidden(!showsSelectionIndicator);
}

// Takes the view's own first text, else searches its subviews depth first, so a custom row view is
// named by the first text found inside it.
std::string PickerView::titleOf(View& rowView) const
{
    auto texts = rowView.shownTexts();
    if (!texts.empty())
        return texts.front();
    for (const auto& s : rowView.subviews()) {
        auto t = titleOf(*s);
        if (!t.empty())
            return t;
    }
    return {};
}

std::vector<std::string> PickerView::selectedTitles()
{
    layoutIfNeeded();
    std::vector<std::string> out;
    for (auto& w : m_components) {
        auto it = w.built.find(w.selected);
        // An empty wheel still adds an empty string, so indexes match the components.
        out.push_back(it == w.built.end() ? std::string() : titleOf(*it->second));
    }
    return out;
}

void PickerView::describe(ViewDescription& d) const
{
    // Being const, this reads the rows as last built and does not lay out; a selected row not
    // built yet gives an empty title. Wheels are joined as in "a|b".
    std::string selected;
    for (size_t i = 0; i < m_components.size(); ++i) {
        const auto& w = m_components[i];
        auto it = w.built.find(w.selected);
        if (i)
            selected += "|";
        selected += it == w.built.end() ? std::string() : titleOf(*it->second);
    }
    if (!m_components.empty())
        d.quoted("selected", selected);
    View::describe(d);
}

std::vector<std::string> PickerView::shownTexts() const { return {}; }

}
