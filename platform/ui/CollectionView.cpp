/*
 * Shows only the items and supplementary views that the layout places inside the visible bounds,
 * and recycles the rest through pools keyed by reuse identifier. A change marks the layout as
 * unprepared and asks for a layout pass; that pass reads the counts from the data source if
 * needed, lets the layout prepare, then pools what left the bounds and fetches what came in.
 * Counts and preparation are cached separately, so new data needs reloadData, while invalidate
 * only places things anew. Selection is kept by index path, apart from the cells.
 */
#include "platform/ui/CollectionView.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace ui {

void CollectionViewLayout::invalidateLayout()
{
    if (m_collectionView)
        m_collectionView->invalidate();
}

CollectionViewCell::CollectionViewCell(Rect frame)
    : CollectionReusableView(frame)
    , m_contentView(View::create(Rect(0, 0, frame.width(), frame.height())))
{
    addSubview(m_contentView);
}

void CollectionViewCell::layoutSubviews() { m_contentView->setFrame(bounds()); }

void CollectionViewCell::describe(ViewDescription& d) const
{
    if (m_selected)
        d.flag("selected");
    View::describe(d);
}

std::shared_ptr<CollectionView> CollectionView::create(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
{
    return std::make_shared<CollectionView>(frame, std::move(layout));
}

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame)
{
    setBackgroundColor(Color::black());
    setCollectionViewLayout(std::move(layout));
}

// The layout is shared and may outlive the view, so its raw back pointer is cleared. The check
// leaves it alone if another collection view has taken the layout since.
CollectionView::~CollectionView()
{
    if (m_layout && m_layout->m_collectionView == this)
        m_layout->m_collectionView = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    if (m_layout && m_layout->m_collectionView == this)
        m_layout->m_collectionView = nullptr;
    m_layout = std::move(layout);
    if (m_layout)
        m_layout->m_collectionView = this;
    invalidate();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    m_countsValid = false;
    invalidate();
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    invalidate();
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) { m_cellFactories[identifier] = std::move(factory); }

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier, ViewFactory factory)
{
    m_viewFactories[kind + "/" + identifier] = std::move(factory);
}

// Takes a pooled cell or makes one, and never returns null for lack of a factory: it then logs and
// makes a plain cell. prepareForReuse runs only on recycled cells. The cell is not tracked until
// the data source returns it to layoutVisible.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&)
{
    auto& pool = m_cellPool[identifier];
    if (!pool.empty()) {
        auto cell = std::move(pool.back());
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<CollectionViewCell> cell;
    auto it = m_cellFactories.find(identifier);
    if (it != m_cellFactories.end() && it->second)
        cell = it->second();
    if (!cell) {
        core::log("collection: no cell registered for \"%s\"", identifier.c_str());
        cell = std::make_shared<CollectionViewCell>();
    }
    cell->setReuseIdentifier(identifier);
    ++m_cellsMade;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier,
    const IndexPath&)
{
    std::string key = kind + "/" + identifier;
    auto& pool = m_viewPool[key];
    if (!pool.empty()) {
        auto v = std::move(pool.back());
        pool.pop_back();
        v->prepareForReuse();
        return v;
    }
    std::shared_ptr<CollectionReusableView> v;
    auto it = m_viewFactories.find(key);
    if (it != m_viewFactories.end() && it->second)
        v = it->second();
    if (!v) {
        core::log("collection: no %s registered for \"%s\"", kind.c_str(), identifier.c_str());
        v = std::make_shared<CollectionReusableView>();
    }
    // The identifier holds the whole key, kind included, since the recycling code uses
    // reuseIdentifier as the pool key; a bare identifier would send the view to a pool that is not
    // looked in.
    v->setReuseIdentifier(key);
    return v;
}

void CollectionView::invalidate()
{
    m_prepared = false;
    setNeedsLayout();
}

void CollectionView::readCounts()
{
    // Set before the data source is asked, so a source that calls numberOfSections or
    // numberOfItemsInSection meanwhile gets the counts gathered so far instead of recursing.
    // Negative answers count as 0.
    m_countsValid = true;
    m_counts.clear();
    auto* ds = m_dataSource.get();
    long sections = ds ? std::max(0L, ds->numberOfSectionsInCollectionView(*this)) : 0;
    for (long s = 0; s < sections; ++s)
        m_counts.push_back(std::max(0L, ds->numberOfItemsInSection(*this, s)));
}

long CollectionView::numberOfSections()
{
    if (!m_countsValid)
        readCounts();
    return static_cast<long>(m_counts.size());
}

long CollectionView::numberOfItemsInSection(long section)
{
    if (!m_countsValid)
        readCounts();
    return section >= 0 && section < static_cast<long>(m_counts.size()) ? m_counts[static_cast<size_t>(section)] : 0;
}

void CollectionView::reloadData()
{
    m_countsValid = false;
    auto visible = std::move(m_visible);
    m_visible.clear();
    for (auto& [path, cell] : visible) {
        cell->removeFromSuperview();
        cell->setSelected(false);
        m_cellPool[cell->reuseIdentifier()].push_back(cell);
    }
    auto views = std::move(m_visibleViews);
    m_visibleViews.clear();
    for (auto& [key, v] : views) {
        v->removeFromSuperview();
        m_viewPool[v->reuseIdentifier()].push_back(v);
    }
    // Old index paths may mean other items now, so the selection goes, without telling the
    // delegate.
    m_selected.clear();
    invalidate();
    layoutIfNeeded();
}

void CollectionView::ensurePrepared()
{
    if (m_prepared || !m_layout)
        return;
    // Set before prepareLayout, so a call back into ensurePrepared from the layout returns at
    // once. The counts come first because a layout may ask for them.
    m_prepared = true;
    if (!m_countsValid)
        readCounts();
    m_preparedBounds = bounds();
    m_layout->prepareLayout();
    Size s = m_layout->collectionViewContentSize();
    setContentSize(s);
}

void CollectionView::boundsSizeChanged()
{
    ScrollView::boundsSizeChanged();
    if (m_layout && m_layout->shouldInvalidateLayoutForBoundsChange(m_preparedBounds, bounds()))
        m_prepared = false;
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    layoutVisible();
}

void CollectionView::layoutVisible()
{
    // Data source and delegate calls below may ask for layout again, as cellForItemAtIndexPath
    // does; a nested pass would change m_visible while this one walks it.
    if (m_inLayout || !m_layout)
        return;
    m_inLayout = true;
    ensurePrepared();
    Rect visible = bounds();
    auto attributes = m_layout->layoutAttributesForElementsInRect(visible);
    std::map<IndexPath, Rect> cells;
    std::map<std::pair<std::string, IndexPath>, Rect> views;
    for (const auto& a : attributes) {
        if (a.hidden || !a.frame.intersects(visible))
            continue;
        if (a.category == CollectionViewLayoutAttributes::Category::Cell) {
            // Drops cells beyond the known counts: with counts of {3}, row 2 of section 0 passes,
            // while row 3 or section 1 is not asked of the data source.
            if (a.indexPath.section < static_cast<long>(m_counts.size()) && a.indexPath.row < m_counts[static_cast<size_t>(a.indexPath.section)])
                cells[a.indexPath] = a.frame;
        } else {
            views[{ a.elementKind, a.indexPath }] = a.frame;
        }
    }
    // Leaving cells are pooled before new ones are fetched, so a scroll by one row can reuse the
    // row that went out. The iterator moves on by erase's result, since the erased one is invalid.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!cells.count(it->first)) {
            auto cell = it->second;
            it = m_visible.erase(it);
            cell->removeFromSuperview();
            cell->setSelected(false);
            m_cellPool[cell->reuseIdentifier()].push_back(cell);
        } else {
            ++it;
        }
    }
    for (auto it = m_visibleViews.begin(); it != m_visibleViews.end();) {
        if (!views.count(it->first)) {
            auto v = it->second;
            it = m_visibleViews.erase(it);
            v->removeFromSuperview();
            m_viewPool[v->reuseIdentifier()].push_back(v);
        } else {
            ++it;
        }
    }
    auto* ds = m_dataSource.get();
    for (const auto& [path, frame] : cells) {
        auto it = m_visible.find(path);
        if (it == m_visible.end()) {
            if (!ds)
                break;
            auto cell = ds->cellForItemAtIndexPath(*this, path);
            if (!cell)
                continue;
            it = m_visible.emplace(path, cell).first;
            // Pooled cells have lost their selected look, so it is set from m_selected, which also
            // covers items selected while out of sight.
            cell->setSelected(std::find(m_selected.begin(), m_selected.end(), path) != m_selected.end());
            cell->setFrame(frame);
            // Cells go in at the back, while supplementary views are added on top, so cells don't
            // cover them.
            insertSubview(cell, 0);
            if (auto* d = m_delegate.get())
                d->willDisplayCell(*this, *cell, path);
        } else {
            it->second->setFrame(frame);
        }
    }
    for (const auto& [key, frame] : views) {
        auto it = m_visibleViews.find(key);
        if (it == m_visibleViews.end()) {
            if (!ds)
                break;
            auto v = ds->viewForSupplementaryElementOfKind(*this, key.first, key.second);
            if (!v)
                continue;
            it = m_visibleViews.emplace(key, v).first;
            v->setFrame(frame);
            addSubview(v);
        } else {
            it->second->setFrame(frame);
        }
    }
    m_inLayout = false;
}

// Null for an item without a cell on screen. The pending layout runs first, so the answer fits the
// current scroll position; the pointer doesn't own the cell, which may go back to a pool later.
CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& p)
{
    layoutIfNeeded();
    auto it = m_visible.find(p);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<CollectionViewCell*> CollectionView::visibleCells()
{
    layoutIfNeeded();
    std::vector<CollectionViewCell*> out;
    for (auto& [p, c] : m_visible)
        out.push_back(c.get());
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [p, c] : m_visible)
        out.push_back(p);
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p)
{
    // Needs only a prepared layout, not cells. The 1 by 1 rect asks the layout for candidates at
    // the point, and contains then decides; of overlapping cells the first one listed wins.
    ensurePrepared();
    if (!m_layout)
        return std::nullopt;
    for (const auto& a : m_layout->layoutAttributesForElementsInRect(Rect(p.x, p.y, 1, 1)))
        if (a.category == CollectionViewLayoutAttributes::Category::Cell && a.frame.contains(p))
            return a.indexPath;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    for (const auto& [p, c] : m_visible)
        if (c.get() == &cell)
            return p;
    return std::nullopt;
}

CollectionReusableView* CollectionView::supplementaryViewForElementKind(const std::string& kind, const IndexPath& p)
{
    layoutIfNeeded();
    auto it = m_visibleViews.find({ kind, p });
    return it == m_visibleViews.end() ? nullptr : it->second.get();
}

// Changes state without calling the delegate; userSelectItem does that. An item out of sight is
// only recorded, and layoutVisible marks its cell when it appears.
void CollectionView::selectItemAtIndexPath(const IndexPath& p, bool)
{
    // The loop walks a copy, because deselectItemAtIndexPath erases from m_selected.
    if (!allowsMultipleSelection)
        for (auto& old : std::vector<IndexPath>(m_selected))
            if (old != p)
                deselectItemAtIndexPath(old, false);
    if (std::find(m_selected.begin(), m_selected.end(), p) == m_selected.end())
        m_selected.push_back(p);
    auto it = m_visible.find(p);
    if (it != m_visible.end())
        it->second->setSelected(true);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& p, bool)
{
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), p), m_selected.end());
    auto it = m_visible.find(p);
    if (it != m_visible.end())
        it->second->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& p, bool animated)
{
    ensurePrepared();
    if (!m_layout)
        return;
    if (auto a = m_layout->layoutAttributesForItemAtIndexPath(p))
        scrollRectToVisible(a->frame, animated);
    layoutIfNeeded();
}

// Handles a tap, and is the one place that calls the delegate's selection methods. With multiple
// selection a second tap deselects; otherwise tapping a selected item reports
// didSelectItemAtIndexPath again.
void CollectionView::userSelectItem(const IndexPath& p)
{
    if (!allowsSelection || p.section >= numberOfSections() || p.row >= numberOfItemsInSection(p.section) || p.row < 0)
        return;
    // The delegate may drop the last reference to the view or be replaced during a call, so the
    // view is held here and m_delegate is read again before the later calls.
    auto keep = shared_from_this();
    auto* d = m_delegate.get();
    if (d && !d->shouldSelectItemAtIndexPath(*this, p))
        return;
    if (allowsMultipleSelection && std::find(m_selected.begin(), m_selected.end(), p) != m_selected.end()) {
        deselectItemAtIndexPath(p, false);
        if ((d = m_delegate.get()))
            d->didDeselectItemAtIndexPath(*this, p);
        return;
    }
    selectItemAtIndexPath(p, false);
    if ((d = m_delegate.get()))
        d->didSelectItemAtIndexPath(*this, p);
}

void CollectionView::touchesEnded(const Touch& touch)
{
    if (auto p = indexPathForItemAtPoint(touch.locationIn(*this)))
        userSelectItem(*p);
}

void CollectionView::describe(ViewDescription& d) const
{
    // Sums the counts as last read, since a const method cannot refresh them; before the first
    // read the sum is 0.
    long items = 0;
    for (long c : m_counts)
        items += c;
    d.attribute("items", std::to_string(items));
    ScrollView::describe(d);
}

}
