/*
 * Lays sections of rows out along a scroll view and keeps cells just for the rows on screen.
 * buildModel asks the data source and delegate for counts and heights and stores row positions in
 * m_sections; layoutVisible compares these with the visible band, gives back cells that left it
 * and asks for new ones. Setters and reloads clear m_modelValid, and ensureModel builds again at
 * the next question or layout. Rows without a fixed height start from an estimate and are measured
 * when their cell is built, after which moveRowsBelow corrects the positions.
 */
#include "platform/ui/TableView.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace ui {

namespace {
    // A section title as the platform shows it when the delegate gives no view.
    class SectionTitleView : public View {
    public:
        explicit SectionTitleView(const std::string& text)
        {
            label = Label::create();
            label->setText(text);
            label->setFont(Font::system(13));
            label->setTextColor(Color::white(0.43));
            addSubview(label);
        }
        void layoutSubviews() override { label->setFrame(Rect(15, 0, std::max(0.0, bounds().width() - 30), bounds().height())); }
        std::shared_ptr<Label> label;
    };
}

std::shared_ptr<TableView> TableView::create(Rect frame, TableViewStyle style) { return std::make_shared<TableView>(frame, style); }

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame)
    , sectionHeaderHeight(style == TableViewStyle::Grouped ? 18 : 28)
    , sectionFooterHeight(style == TableViewStyle::Grouped ? 18 : 28)
    , m_style(style)
{
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb255(242, 242, 247) : Color::whiteColor());
}

// Marks the positions as out of date but leaves the cells on screen alone; reloadData() is what
// replaces them.
void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    m_modelValid = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    m_modelValid = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (m_tableHeader)
        m_tableHeader->removeFromSuperview();
    m_tableHeader = std::move(view);
    if (m_tableHeader)
        addSubview(m_tableHeader);
    // The header's height is read from its frame when the positions are built, so a later change
    // of that frame counts at the next build.
    m_modelValid = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_tableFooter)
        m_tableFooter->removeFromSuperview();
    m_tableFooter = std::move(view);
    if (m_tableFooter)
        addSubview(m_tableFooter);
    m_modelValid = false;
    setNeedsLayout();
}

void TableView::registerCell(const std::string& identifier, CellFactory factory) { m_factories[identifier] = std::move(factory); }

void TableView::registerHeaderFooter(const std::string& identifier, ViewFactory factory) { m_headerFactories[identifier] = std::move(factory); }

// Returns a pooled cell after prepareForReuse(), else a new one from the registered factory, or
// null when neither exists. A new cell gets the identifier here because recycle() uses it to find
// the pool.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    auto& pool = m_pool[identifier];
    if (!pool.empty()) {
        auto cell = std::move(pool.back());
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto it = m_factories.find(identifier);
    if (it == m_factories.end() || !it->second)
        return nullptr;
    auto cell = it->second();
    if (cell) {
        cell->setReuseIdentifier(identifier);
        ++m_cellsMade;
    }
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, const IndexPath&)
{
    // Unlike the overload above, this one does not return null: an unknown identifier gives a
    // plain cell that carries it, so the cell can be pooled and found under that name later.
    if (auto cell = dequeueReusableCell(identifier))
        return cell;
    core::log("table: no cell registered for \"%s\"", identifier.c_str());
    ++m_cellsMade;
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
}

std::shared_ptr<View> TableView::dequeueReusableHeaderFooterView(const std::string& identifier)
{
    auto& pool = m_headerPool[identifier];
    if (!pool.empty()) {
        auto v = std::move(pool.back());
        pool.pop_back();
        return v;
    }
    auto it = m_headerFactories.find(identifier);
    if (it == m_headerFactories.end() || !it->second)
        return nullptr;
    auto v = it->second();
    // The identifier travels with the view as an associated value; reloadData() reads it to choose
    // the pool.
    if (v)
        v->setAssociatedValue("ui.reuseIdentifier", identifier);
    return v;
}

void TableView::reloadData()
{
    m_modelValid = false;
    m_measured.clear();
    // Every visible cell goes back to the pool; the rows are asked for again.
    auto visible = std::move(m_visible);
    // A moved-from map has no guaranteed content, hence the clear. It is emptied before recycle()
    // runs because that calls the delegate, which may ask the table for its cells.
    m_visible.clear();
    for (auto& [path, cell] : visible)
        recycle(path, cell);
    for (auto* map : { &m_headers, &m_footers }) {
        for (auto& [s, v] : *map) {
            v->removeFromSuperview();
            if (auto* id = v->associated<std::string>("ui.reuseIdentifier"))
                m_headerPool[*id].push_back(v);
        }
        map->clear();
    }
    // The selection goes without a deselect call to the delegate. Since m_measured was cleared
    // too, self-sizing rows start again from their estimates.
    m_selected.clear();
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths)
{
    // A reloaded row keeps its last measure as its place until its cell is built again and
    // measured (at once when it is on screen): the rows above it and the scroll position stay, so
    // the content under the finger stays where it was and only what follows the row moves.
    m_modelValid = false;
    for (const auto& p : indexPaths) {
        auto it = m_visible.find(p);
        if (it == m_visible.end())
            continue;
        auto cell = it->second;
        m_visible.erase(it);
        recycle(p, cell);
    }
    // Say a visible row was measured at 60 and its new cell fits 80: the build still uses 60, then
    // layoutVisible() stores 80 and moves what follows by 20.
    setNeedsLayout();
    layoutIfNeeded();
}

// Adds rows at the end of sections without rebuilding the model, which keeps the cells on screen,
// the measured heights and the selection. Rows that cannot be taken that way, such as one in the
// middle of a section, lead to reloadData(), which drops all three.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths)
{
    auto* ds = m_dataSource.get();
    bool appends = m_modelValid && m_modelWidth == bounds().width() && ds && !indexPaths.empty();
    std::vector<IndexPath> sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    if (appends) {
        // Each section's new rows must follow its existing ones, in order, and make up its count.
        std::map<long, long> added;
        for (const auto& p : sorted) {
            if (p.section < 0 || p.section >= static_cast<long>(m_sections.size())) {
                appends = false;
                break;
            }
            // rowTops holds one entry more than there are rows. With three rows, new rows 3 and 4
            // pass (3 + 0, 3 + 1) and the data source must then report five; a row 2, or row 3
            // given twice, leads to a reload.
            const long existing = static_cast<long>(m_sections[static_cast<size_t>(p.section)].rowTops.size()) - 1;
            if (p.row != existing + added[p.section]++) {
                appends = false;
                break;
            }
        }
        for (const auto& [section, count] : added) {
            const long existing = static_cast<long>(m_sections[static_cast<size_t>(section)].rowTops.size()) - 1;
            if (!appends || ds->numberOfRowsInSection(*this, section) != existing + count)
                appends = false;
        }
    }
    if (!appends) {
        reloadData();
        return;
    }
    // shift is the height added so far, by which later sections move. Take tops 28, 72, 116 and a
    // footer of 28: a new row of 44 starts at the old end, 116, the end becomes 160, and the next
    // section moves from 144 to 188.
    double shift = 0;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        auto& sec = m_sections[s];
        sec.top += shift;
        for (size_t r = 0; shift != 0 && r + 1 < sec.rowTops.size(); ++r)
            sec.rowTops[r] += shift;
        double end = sec.rowTops.back() + shift;
        sec.rowTops.pop_back();
        for (const auto& p : sorted) {
            if (p.section != static_cast<long>(s))
                continue;
            sec.rowTops.push_back(end);
            const double h = std::max(0.0, heightOfRow(p));
            end += h;
            shift += h;
        }
        sec.rowTops.push_back(end);
    }
    if (m_tableFooter) {
        Rect f = m_tableFooter->frame();
        m_tableFooter->setFrame(Rect(0, f.minY() + shift, bounds().width(), f.height()));
    }
    setContentSize(Size { bounds().width(), contentSize().height + shift });
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::reloadSections(const std::vector<long>&) { reloadData(); }

// Reads the positions as they stand, so callers bring the model up to date first. Three rows give
// four tops: row 2 passes (3 < 4), row 3 does not.
bool TableView::validPath(const IndexPath& p) const
{
    return p.section >= 0 && p.section < static_cast<long>(m_sections.size()) && p.row >= 0
        && p.row + 1 < static_cast<long>(m_sections[static_cast<size_t>(p.section)].rowTops.size());
}

// A negative height means no answer, and the next source is tried: the delegate, rowHeight, the
// last measure, the estimate, then 44.
double TableView::heightOfRow(const IndexPath& path)
{
    double h = AutomaticDimension;
    if (auto* d = m_delegate.get())
        h = d->heightForRowAtIndexPath(*this, path);
    if (h >= 0)
        return h;
    if (rowHeight >= 0)
        return rowHeight;
    // Rows are measured as they show: a long table's other rows lie outside the measured ones.
    if (!m_measured.empty() && !(path < m_measured.begin()->first) && !(m_measured.rbegin()->first < path))
        if (auto it = m_measured.find(path); it != m_measured.end())
            return it->second;
    return estimatedRowHeight > 0 ? estimatedRowHeight : 44;
}

// Must agree with heightOfRow(): a row is measured when neither the delegate nor rowHeight fixes
// its height, otherwise the measure would override a height that was asked for.
bool TableView::selfSizing(const IndexPath& path)
{
    if (rowHeight >= 0)
        return false;
    auto* d = m_delegate.get();
    return !d || d->heightForRowAtIndexPath(*this, path) < 0;
}

void TableView::ensureModel()
{
    if (!m_modelValid || m_modelWidth != bounds().width())
        buildModel();
}

void TableView::buildModel()
{
    // Set before the data source and delegate are called: if one of them asks the table for a
    // count, ensureModel() finds the model valid and does not start a second build inside this
    // one. Such a call sees the sections finished so far.
    m_modelValid = true;
    m_modelWidth = bounds().width();
    m_sections.clear();
    auto* ds = m_dataSource.get();
    auto* d = m_delegate.get();
    double y = m_tableHeader ? m_tableHeader->frame().height() : 0;
    long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(*this)) : 0;
    m_sections.reserve(static_cast<size_t>(count));
    for (long s = 0; s < count; ++s) {
        Section sec;
        sec.top = y;
        double hh = d ? d->heightForHeaderInSection(*this, s) : AutomaticDimension;
        if (hh < 0) {
            // The view is requested here just to learn whether there is a header;
            // placeSupplementary() asks again for the one it shows. Grouped tables reserve the
            // height even without one.
            bool hasHeader = (d && d->viewForHeaderInSection(*this, s)) || !ds->titleForHeaderInSection(*this, s).empty();
            hh = hasHeader || m_style == TableViewStyle::Grouped ? sectionHeaderHeight : 0;
        }
        double fh = d ? d->heightForFooterInSection(*this, s) : AutomaticDimension;
        if (fh < 0) {
            bool hasFooter = !ds->titleForFooterInSection(*this, s).empty();
            fh = hasFooter || m_style == TableViewStyle::Grouped ? sectionFooterHeight : 0;
        }
        sec.headerHeight = hh;
        sec.footerHeight = fh;
        y += hh;
        long rows = std::max(0L, ds->numberOfRowsInSection(*this, s));
        // Tops are positions in the whole content. The first is the header's lower edge and the
        // extra last one the footer's upper edge, so an empty section has one entry and back() is
        // valid. A header of 28 and two rows of 44 give 28, 72, 116.
        sec.rowTops.reserve(static_cast<size_t>(rows) + 1);
        for (long r = 0; r < rows; ++r) {
            sec.rowTops.push_back(y);
            y += std::max(0.0, heightOfRow(IndexPath { s, r }));
        }
        sec.rowTops.push_back(y);
        y += fh;
        m_sections.push_back(std::move(sec));
    }
    if (m_tableFooter) {
        Rect f = m_tableFooter->frame();
        m_tableFooter->setFrame(Rect(0, y, bounds().width(), f.height()));
        y += f.height();
    }
    if (m_tableHeader) {
        Rect f = m_tableHeader->frame();
        m_tableHeader->setFrame(Rect(0, 0, bounds().width(), f.height()));
    }
    setContentSize(Size { bounds().width(), y });
    // Selections of rows that no longer exist are dropped.
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(), [this](const IndexPath& p) { return !validPath(p); }), m_selected.end());
}

// Expects rows that exist: next moves on when its row is met, which works because the map and the
// loops run in the same order.
void TableView::moveRowsBelow(const std::map<IndexPath, double>& heights)
{
    // One pass over the row tops: each row moves by what the rows above it changed (nothing is
    // asked of the data source or the delegate again).
    double shift = 0;
    auto next = heights.begin();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        auto& sec = m_sections[s];
        sec.top += shift;
        auto& tops = sec.rowTops;
        for (size_t r = 0; r + 1 < tops.size(); ++r) {
            // Taken before tops[r] moves, so both values are old ones. With tops 28, 72, 116 and
            // row 0 now 60, the height is 44, shift becomes 16 and the tops end as 28, 88, 132.
            const double height = tops[r + 1] - tops[r];
            tops[r] += shift;
            if (next != heights.end() && next->first == IndexPath { static_cast<long>(s), static_cast<long>(r) }) {
                shift += next->second - height;
                ++next;
            }
        }
        if (!tops.empty())
            tops.back() += shift;
    }
    if (m_tableFooter) {
        Rect f = m_tableFooter->frame();
        m_tableFooter->setFrame(Rect(f.x(), f.y() + shift, f.width(), f.height()));
    }
    setContentSize(Size { contentSize().width, contentSize().height + shift });
}

long TableView::numberOfSections()
{
    ensureModel();
    return static_cast<long>(m_sections.size());
}

long TableView::numberOfRowsInSection(long section)
{
    ensureModel();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return 0;
    return static_cast<long>(m_sections[static_cast<size_t>(section)].rowTops.size()) - 1;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p)
{
    ensureModel();
    // The empty rect for a row that does not exist is what makes scrollToRowAtIndexPath() give up.
    if (!validPath(p))
        return Rect();
    const auto& tops = m_sections[static_cast<size_t>(p.section)].rowTops;
    double top = tops[static_cast<size_t>(p.row)];
    return Rect(0, top, bounds().width(), tops[static_cast<size_t>(p.row) + 1] - top);
}

Rect TableView::rectForHeaderInSection(long section)
{
    ensureModel();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return Rect();
    const auto& s = m_sections[static_cast<size_t>(section)];
    return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(long section)
{
    ensureModel();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return Rect();
    const auto& s = m_sections[static_cast<size_t>(section)];
    return Rect(0, s.rowTops.back(), bounds().width(), s.footerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p)
{
    ensureModel();
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& tops = m_sections[s].rowTops;
        if (tops.size() < 2 || p.y < tops.front() || p.y >= tops.back())
            continue;
        // Finds the first top beyond the point; the row before it holds the point. With tops 28,
        // 72, 116, y = 72 finds index 2 and so row 1. Points on headers or footers were passed
        // over above.
        auto it = std::upper_bound(tops.begin(), tops.end(), p.y);
        long row = static_cast<long>(it - tops.begin()) - 1;
        return IndexPath { static_cast<long>(s), row };
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    for (const auto& [path, c] : m_visible)
        if (c.get() == &cell)
            return path;
    return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& p)
{
    // Layout runs first so that the answer fits the current scroll position. A row off screen
    // gives null.
    layoutIfNeeded();
    auto it = m_visible.find(p);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells()
{
    layoutIfNeeded();
    std::vector<TableViewCell*> out;
    for (auto& [p, c] : m_visible)
        out.push_back(c.get());
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [p, c] : m_visible)
        out.push_back(p);
    return out;
}

View* TableView::headerViewForSection(long section)
{
    layoutIfNeeded();
    auto it = m_headers.find(section);
    return it == m_headers.end() ? nullptr : it->second.get();
}

// The caller takes the cell out of m_visible first. The delegate is told before the look is reset,
// so it still sees the selected state. m_selected is left alone, which lets layoutVisible()
// restore the selection when the row returns. A cell without an identifier is not pooled.
void TableView::recycle(const IndexPath& path, std::shared_ptr<TableViewCell> cell)
{
    cell->removeFromSuperview();
    if (auto* d = m_delegate.get())
        d->didEndDisplayingCell(*this, *cell, path);
    cell->setSelected(false, false);
    cell->setHighlighted(false, false);
    if (!cell->reuseIdentifier().empty())
        m_pool[cell->reuseIdentifier()].push_back(std::move(cell));
}

void TableView::boundsSizeChanged()
{
    ScrollView::boundsSizeChanged();
    // A new height leaves the positions valid; a new width does not, since it may change how tall
    // rows are.
    m_modelValid = m_modelValid && m_modelWidth == bounds().width();
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    layoutVisible();
}

// An empty rect means the view is off screen or has no height: it is dropped, and asked for again
// when the section comes back. A view already in the map is just moved.
void TableView::placeSupplementary(long section, bool header, const Rect& rect)
{
    auto& map = header ? m_headers : m_footers;
    auto it = map.find(section);
    if (rect.height() <= 0) {
        if (it != map.end()) {
            it->second->removeFromSuperview();
            map.erase(it);
        }
        return;
    }
    if (it == map.end()) {
        std::shared_ptr<View> v;
        auto* d = m_delegate.get();
        auto* ds = m_dataSource.get();
        if (d)
            v = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
        if (!v && ds) {
            std::string title = header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section);
            if (!title.empty())
                v = std::make_shared<SectionTitleView>(title);
        }
        if (!v)
            return;
        it = map.emplace(section, v).first;
    }
    it->second->setFrame(rect);
    if (it->second->superview() != this)
        addSubview(it->second);
}

void TableView::layoutVisible()
{
    // The data source and delegate may call methods that lay out again, such as
    // cellForRowAtIndexPath(); the inner call returns here instead of starting a second pass over
    // m_visible.
    if (m_inLayout)
        return;
    m_inLayout = true;
    ensureModel();
    auto* ds = m_dataSource.get();
    Rect visible = bounds();
    double top = visible.minY();
    double bottom = visible.maxY();
    std::map<IndexPath, bool> needed;
    std::map<IndexPath, double> remeasured; // rows whose measured height differs from their place
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const auto& sec = m_sections[s];
        long section = static_cast<long>(s);
        Rect headerRect(0, sec.top, visible.width(), sec.headerHeight);
        Rect footerRect(0, sec.rowTops.back(), visible.width(), sec.footerHeight);
        placeSupplementary(section, true, headerRect.maxY() > top && headerRect.minY() < bottom ? headerRect : Rect());
        placeSupplementary(section, false, footerRect.maxY() > top && footerRect.minY() < bottom ? footerRect : Rect());
        const auto& tops = sec.rowTops;
        if (tops.size() < 2 || tops.back() <= top || tops.front() >= bottom)
            continue;
        // First row whose bottom lies below the top edge; rows until one starts at the bottom edge.
        auto first = std::upper_bound(tops.begin(), tops.end() - 1, top);
        // With tops 28, 72, 116 and the edge at 72, the search over 28 and 72 stops at index 2, so
        // row 1 comes first. An edge above the section gives -1, raised to 0.
        long row = std::max(0L, static_cast<long>(first - tops.begin()) - 1);
        long rows = static_cast<long>(tops.size()) - 1;
        for (; row < rows && tops[static_cast<size_t>(row)] < bottom; ++row) {
            if (tops[static_cast<size_t>(row) + 1] <= top)
                continue;
            needed[IndexPath { section, row }] = true;
        }
    }
    // Rows that left the screen give their cells back first, so the new rows can reuse them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!needed.count(it->first)) {
            auto path = it->first;
            auto cell = it->second;
            it = m_visible.erase(it);
            recycle(path, cell);
        } else {
            ++it;
        }
    }
    for (const auto& [path, unused] : needed) {
        Rect r = rectForRowAtIndexPath(path);
        auto it = m_visible.find(path);
        if (it == m_visible.end()) {
            if (!ds)
                break;
            auto cell = ds->cellForRowAtIndexPath(*this, path);
            if (!cell) {
                core::log("table: no cell for row %ld of section %ld", path.row, path.section);
                continue;
            }
            it = m_visible.emplace(path, cell).first;
            if (selfSizing(path)) {
                // Measured once, when the row is built; a change moves the rows below.
                cell->setFrame(Rect(0, r.minY(), visible.width(), r.height()));
                const double fitted = std::max(0.0, cell->fittingHeight(visible.width()));
                auto known = m_measured.find(path);
                // Differences up to a quarter point move nothing, so rounding does not set off
                // another pass. On a first measure against an estimate of 44, a fit of 60 is
                // stored and put in remeasured; a fit of 44.1 is just stored.
                if (known == m_measured.end() || std::abs(known->second - fitted) > 0.25) {
                    m_measured[path] = fitted;
                    if (std::abs(fitted - r.height()) > 0.25)
                        remeasured[path] = fitted;
                }
                r.size.height = fitted;
            }
            cell->setFrame(r);
            bool selected = std::find(m_selected.begin(), m_selected.end(), path) != m_selected.end();
            cell->setSelected(selected, false);
            // Index 0 puts the cell before the headers and footers in the subview list.
            insertSubview(cell, 0);
            if (auto* d = m_delegate.get())
                d->willDisplayCell(*this, *cell, path);
        } else {
            it->second->setFrame(r);
        }
    }
    // Released before the nested call, which would otherwise return at once. A further pass may
    // bring in rows not measured yet, for example when rows turn out shorter than estimated; the
    // counter stops this after eight nested passes.
    m_inLayout = false;
    if (!remeasured.empty() && m_remeasurePasses < 8) {
        // Rows took their measured heights: the rows below move, and everything is placed again.
        ++m_remeasurePasses;
        moveRowsBelow(remeasured);
        layoutVisible();
        --m_remeasurePasses;
    }
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (m_selected.empty())
        return std::nullopt;
    return m_selected.front();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return m_selected; }

// Selects without telling the delegate; userSelectRow() does that part. A row off screen is just
// recorded in m_selected and gets its look when layoutVisible() builds its cell.
void TableView::selectRowAtIndexPath(const IndexPath& p, bool animated, TableViewScrollPosition position)
{
    ensureModel();
    if (!validPath(p))
        return;
    if (!allowsMultipleSelection) {
        // Loops over a copy because deselectRowAtIndexPath() erases from m_selected.
        for (auto& old : std::vector<IndexPath>(m_selected))
            if (old != p)
                deselectRowAtIndexPath(old, false);
    }
    if (std::find(m_selected.begin(), m_selected.end(), p) == m_selected.end())
        m_selected.push_back(p);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(p, position, animated);
    if (auto* cell = cellForRowAtIndexPath(p))
        cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& p, bool animated)
{
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), p), m_selected.end());
    auto it = m_visible.find(p);
    if (it != m_visible.end())
        it->second->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& p, TableViewScrollPosition position, bool animated)
{
    Rect r = rectForRowAtIndexPath(p);
    if (r.isEmpty())
        return;
    double h = bounds().height();
    EdgeInsets in = adjustedContentInset();
    double y = contentOffset().y;
    switch (position) {
    case TableViewScrollPosition::Top:
        y = r.minY() - in.top;
        break;
    case TableViewScrollPosition::Middle:
        y = r.midY() - h / 2;
        break;
    case TableViewScrollPosition::Bottom:
        // A row from 500 to 544 in a view of 400 with a bottom inset of 34 gives 178: the view
        // then reaches 578, and its lowest 34 points lie below the row.
        y = r.maxY() - h + in.bottom;
        break;
    // Moves as little as possible: a row fully inside the insets leaves the offset as it is.
    case TableViewScrollPosition::None:
        if (r.minY() < y + in.top)
            y = r.minY() - in.top;
        else if (r.maxY() > y + h - in.bottom)
            y = r.maxY() - h + in.bottom;
        break;
    }
    y = std::clamp(y, minimumOffsetY(), maximumOffsetY());
    setContentOffset(Point { contentOffset().x, y }, animated);
    layoutIfNeeded();
}

void TableView::userSelectRow(const IndexPath& p)
{
    ensureModel();
    if (!allowsSelection || !validPath(p))
        return;
    // The table is held while delegate calls run, and d is read again after them, since such a
    // call may replace the delegate.
    auto keep = shared_from_this();
    auto* d = m_delegate.get();
    if (d && !d->shouldHighlightRowAtIndexPath(*this, p))
        return;
    bool wasSelected = std::find(m_selected.begin(), m_selected.end(), p) != m_selected.end();
    // With multiple selection a second tap takes the row out again; with single selection it stays
    // and didSelectRowAtIndexPath() is sent again.
    if (allowsMultipleSelection && wasSelected) {
        deselectRowAtIndexPath(p, false);
        if ((d = m_delegate.get()))
            d->didDeselectRowAtIndexPath(*this, p);
        return;
    }
    if (!allowsMultipleSelection) {
        // Done here rather than left to selectRowAtIndexPath(), which would deselect without
        // telling the delegate.
        for (auto& old : std::vector<IndexPath>(m_selected)) {
            if (old == p)
                continue;
            deselectRowAtIndexPath(old, false);
            if ((d = m_delegate.get()))
                d->didDeselectRowAtIndexPath(*this, old);
        }
    }
    selectRowAtIndexPath(p, false, TableViewScrollPosition::None);
    if ((d = m_delegate.get()))
        d->didSelectRowAtIndexPath(*this, p);
}

void TableView::touchesEnded(const Touch& touch)
{
    Point p = touch.locationIn(*this);
    // A tap on a header, a footer or empty space finds no row and selects nothing.
    if (auto path = indexPathForRowAtPoint(p))
        userSelectRow(*path);
}

void TableView::describe(ViewDescription& d) const
{
    // Counts from the positions last built, since ensureModel() cannot be called from a const
    // method. The subtraction below does not wrap because a built section holds at least its end
    // entry.
    size_t rows = 0;
    for (const auto& s : m_sections)
        rows += s.rowTops.size() - 1;
    d.attribute("rows", std::to_string(rows));
    ScrollView::describe(d);
}

}
