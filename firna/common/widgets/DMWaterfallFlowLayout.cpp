/*
 * Lays out a collection view as columns of uneven height, putting each item into the column that
 * is lowest at that time and stacking the sections below one another. prepareLayout computes the
 * frames once into the flat m_attrsArray, and m_index maps a section's header, items and footer to
 * positions in it; the query methods only read these two. The running column heights in
 * m_columnHeightArray are shared by the placing steps, so items must be placed in order. When
 * items were merely added to a single plain section, prepareAppended continues from the saved
 * heights instead of starting over.
 */
#include "firna/common/widgets/DMWaterfallFlowLayout.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long defaultColumnCount = 2;
constexpr double defaultColumnMargin = 10;
constexpr double defaultRowMargin = 10;
constexpr ui::EdgeInsets defaultEdgeInsets { 10, 0, 10, 0 };

}

// A missing delegate and one without an answer both give 0, which prepareLayout takes as no
// header. placeItem asks again for each item, so the answer must not change during a pass.
double DMWaterfallFlowLayout::headerHeightInSection(long section)
{
    auto* target = m_delegate.get();
    auto answer = target ? target->heightForHeaderInSection(*this, section) : std::nullopt;
    return answer.value_or(0);
}

double DMWaterfallFlowLayout::footerHeightInSection(long section)
{
    auto* target = m_delegate.get();
    auto answer = target ? target->heightForFooterInSection(*this, section) : std::nullopt;
    return answer.value_or(0);
}

// The floor of 1 matters to placeItem, which divides by the count and reads the first column's
// height unchecked.
long DMWaterfallFlowLayout::columnCountInSection(long section)
{
    auto* target = m_delegate.get();
    auto answer = target ? target->columnCountInSection(*this, section) : std::nullopt;
    // A grid needs at least one column.
    return std::max(1L, answer.value_or(defaultColumnCount));
}

double DMWaterfallFlowLayout::columnMarginInSection(long section)
{
    auto* target = m_delegate.get();
    auto answer = target ? target->columnMarginInSection(*this, section) : std::nullopt;
    return answer.value_or(defaultColumnMargin);
}

double DMWaterfallFlowLayout::rowMarginInSection(long section)
{
    auto* target = m_delegate.get();
    auto answer = target ? target->rowMarginInSection(*this, section) : std::nullopt;
    return answer.value_or(defaultRowMargin);
}

ui::EdgeInsets DMWaterfallFlowLayout::edgeInsetsInSection(long section)
{
    auto* target = m_delegate.get();
    auto answer = target ? target->edgeInsetsInSection(*this, section) : std::nullopt;
    return answer.value_or(defaultEdgeInsets);
}

// Once a section is finished this is where the next one starts, as bottom inset and footer are
// already added to its columns. During the pass it is the lowest edge reached so far. Unknown
// sections give 0.
double DMWaterfallFlowLayout::tallestColumn(long section) const
{
    if (section < 0 || section >= static_cast<long>(m_columnHeightArray.size()))
        return 0;
    const auto& heights = m_columnHeightArray[static_cast<size_t>(section)];
    if (heights.empty())
        return 0;
    return static_cast<double>(*std::max_element(heights.begin(), heights.end()));
}

// Places only the items beyond those already indexed and returns false when a full pass is needed.
// The checks come before the first change, so a refusal leaves the old layout whole. Earlier
// frames are kept without asking the delegate for their heights again, hence the demand for an
// unchanged width and column count.
bool DMWaterfallFlowLayout::prepareAppended()
{
    auto* collection = collectionView();
    if (!collection || collection->numberOfSections() != 1 || m_index.size() != 1 || m_index[0].header || m_index[0].footer
        || m_columnHeightArray.size() != 1 || m_openColumns.empty() || collection->frame().width() != m_width
        || headerHeightInSection(0) > 0 || footerHeightInSection(0) > 0)
        return false;
    auto& index = m_index[0];
    const long items = collection->numberOfItemsInSection(0);
    if (items < static_cast<long>(index.items.size()) || m_openColumns.size() != static_cast<size_t>(columnCountInSection(0)))
        return false;
    // Goes back to the heights without the bottom inset. With columns ending at 300 and 260 and an
    // inset of 10, the stored heights are 310 and 270; the next item must continue from 260, not
    // 270.
    m_columnHeightArray[0] = m_openColumns;
    for (long item = static_cast<long>(index.items.size()); item < items; ++item) {
        index.items.push_back(m_attrsArray.size());
        m_attrsArray.push_back(placeItem(ui::IndexPath::forItem(item, 0)));
        const ui::Rect& frame = m_attrsArray.back().frame;
        m_tallestElement = std::max(m_tallestElement, std::abs(frame.height()));
        // Compares with the element just before, so order is tracked across the seam between old
        // and new items.
        if (m_attrsArray.size() > 1 && frame.minY() < m_attrsArray[m_attrsArray.size() - 2].frame.minY())
            m_startsInOrder = false;
    }
    // Saved before the inset is added, so the next append can continue from here.
    m_openColumns = m_columnHeightArray[0];
    const double bottom = edgeInsetsInSection(0).bottom;
    if (bottom > 0)
        for (float& height : m_columnHeightArray[0])
            height = static_cast<float>(static_cast<double>(height) + bottom);
    return true;
}

void DMWaterfallFlowLayout::prepareLayout()
{
    // The flow layout's own placement is not used: only the base preparation runs.
    ui::CollectionViewLayout::prepareLayout();
    // The flag is used up whether or not the short path succeeds, so a later pass is a full one
    // unless the flag is set again.
    const bool appended = m_appendPending;
    m_appendPending = false;
    if (appended && prepareAppended())
        return;
    m_openColumns.clear();
    m_columnHeightArray.clear();
    m_attrsArray.clear();
    m_index.clear();
    m_startsInOrder = true;
    m_tallestElement = 0;

    auto* collection = collectionView();
    // Without a collection view there are no sections, so the loop below never dereferences the
    // null pointer.
    const long sections = collection ? collection->numberOfSections() : 0;
    // Kept for placeItem, which derives the column width from it, and for prepareAppended, which
    // compares it with the current width.
    m_width = collection ? collection->frame().width() : 0;
    const double screenWidth = ui::Screen::main().width;

    m_index.resize(static_cast<size_t>(sections));
    for (long section = 0; section < sections; ++section) {
        auto& index = m_index[static_cast<size_t>(section)];
        const double start = section == 0 ? 0 : tallestColumn(section - 1);

        const double headerHeight = headerHeightInSection(section);
        if (headerHeight > 0) {
            // The position is taken before the push, so it is the index the new element will get.
            // With a header and five items first, the header is 0, the items are 1 to 5, and the
            // next element is 6.
            index.header = m_attrsArray.size();
            m_attrsArray.push_back(ui::CollectionViewLayoutAttributes::forSupplementaryView(ui::CollectionElementKindSectionHeader,
                ui::IndexPath::forItem(0, section), ui::Rect(0, start, screenWidth, headerHeight)));
        }

        const ui::EdgeInsets insets = edgeInsetsInSection(section);
        const long columns = columnCountInSection(section);
        // The section's columns must exist before its first placeItem call, which reads and raises
        // them.
        m_columnHeightArray.emplace_back(static_cast<size_t>(columns), static_cast<float>(start + headerHeight + insets.top));

        const long items = collection->numberOfItemsInSection(section);
        index.items.reserve(static_cast<size_t>(std::max(0L, items)));
        for (long item = 0; item < items; ++item) {
            index.items.push_back(m_attrsArray.size());
            m_attrsArray.push_back(placeItem(ui::IndexPath::forItem(item, section)));
        }

        auto& heights = m_columnHeightArray.back();
        // Only the first section's heights are saved, since appending is limited to a layout with
        // one section.
        if (section == 0)
            m_openColumns = heights;
        if (insets.bottom > 0) {
            for (float& height : heights)
                height = static_cast<float>(static_cast<double>(height) + insets.bottom);
        }

        const double footerHeight = footerHeightInSection(section);
        if (footerHeight > 0) {
            index.footer = m_attrsArray.size();
            m_attrsArray.push_back(ui::CollectionViewLayoutAttributes::forSupplementaryView(ui::CollectionElementKindSectionFooter,
                ui::IndexPath::forItem(0, section), ui::Rect(0, tallestColumn(section), screenWidth, footerHeight)));
            // Raises the shorter columns too, but the tallest one decides where the next section
            // starts: with columns at 310 and 270 and a footer of 40, the footer lies at 310 and
            // the next section starts at 350.
            for (float& height : heights)
                height = static_cast<float>(static_cast<double>(height) + footerHeight);
        }
    }
    // Gathers what layoutAttributesForElementsInRect needs to narrow its search: the greatest
    // height and whether the top edges never go back up. A negative height or top inset from the
    // delegate can break that order.
    for (size_t i = 0; i < m_attrsArray.size(); ++i) {
        const ui::Rect& frame = m_attrsArray[i].frame;
        m_tallestElement = std::max(m_tallestElement, std::abs(frame.height()));
        if (i > 0 && frame.minY() < m_attrsArray[i - 1].frame.minY())
            m_startsInOrder = false;
    }
}

// Picks a column, computes the frame and raises that column's height, so calling it twice for an
// item would place it twice. With two columns starting at 10, a row margin of 10 and heights 100,
// 50 and 80, the first two items start at 10 in columns 0 and 1; the third goes below the second
// at 70, and that column then ends at 150.
ui::CollectionViewLayoutAttributes DMWaterfallFlowLayout::placeItem(const ui::IndexPath& indexPath)
{
    const long section = indexPath.section;
    const double headerHeight = headerHeightInSection(section);
    const ui::EdgeInsets insets = edgeInsetsInSection(section);
    const double columnMargin = columnMarginInSection(section);
    const double rowMargin = rowMarginInSection(section);
    const long columns = columnCountInSection(section);

    auto& heights = m_columnHeightArray[static_cast<size_t>(section)];
    // The shortest column; a later column wins only when strictly lower.
    size_t column = 0;
    double lowest = static_cast<double>(heights[0]);
    for (size_t i = 1; i < heights.size(); ++i) {
        const double value = static_cast<double>(heights[i]);
        if (value < lowest) {
            lowest = value;
            column = i;
        }
    }

    // What is left after insets and gaps is shared equally: a width of 375 with two columns, a
    // margin of 10 and no side insets gives 182.5 each, and the second column starts at 192.5.
    const double width = (m_width - insets.left - insets.right - static_cast<double>(columns - 1) * columnMargin) / static_cast<double>(columns);
    auto* target = m_delegate.get();
    // The width is worked out first because the delegate receives it to answer with a fitting
    // height. Without a delegate the item has height 0.
    const double height = target ? target->heightForItemAtIndexPath(*this, indexPath, width) : 0;

    // The start of the section in double precision; a column still at its stored (single
    // precision) start takes no row margin only when the two agree exactly.
    const double sectionStart = (section == 0 ? 0 : tallestColumn(section - 1)) + (headerHeight > 0 ? headerHeight : 0) + insets.top;
    double y = lowest;
    if (y != sectionStart)
        y += rowMargin;

    const double x = insets.left + static_cast<double>(column) * (width + columnMargin);
    // The stored height ends at the item's lower edge; the row margin is added only when another
    // item follows in this column.
    heights[column] = static_cast<float>(y + height);
    return ui::CollectionViewLayoutAttributes::forCell(indexPath, ui::Rect(x, y, width, height));
}

// Returns a copy of the prepared attributes, or nothing for a section or row that the last pass
// did not place.
std::optional<ui::CollectionViewLayoutAttributes> DMWaterfallFlowLayout::layoutAttributesForItemAtIndexPath(const ui::IndexPath& indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_index.size()))
        return std::nullopt;
    const auto& items = m_index[static_cast<size_t>(indexPath.section)].items;
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(items.size()))
        return std::nullopt;
    return m_attrsArray[items[static_cast<size_t>(indexPath.row)]];
}

// Only the section of the index path counts. An unknown kind, or a section without that header or
// footer, gives nothing.
std::optional<ui::CollectionViewLayoutAttributes> DMWaterfallFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind, const ui::IndexPath& indexPath)
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_index.size()))
        return std::nullopt;
    const auto& index = m_index[static_cast<size_t>(indexPath.section)];
    std::optional<size_t> position;
    if (kind == ui::CollectionElementKindSectionHeader)
        position = index.header;
    else if (kind == ui::CollectionElementKindSectionFooter)
        position = index.footer;
    if (!position)
        return std::nullopt;
    return m_attrsArray[*position];
}

std::vector<ui::CollectionViewLayoutAttributes> DMWaterfallFlowLayout::layoutAttributesForElementsInRect(const ui::Rect& rect)
{
    std::vector<ui::CollectionViewLayoutAttributes> found;
    // Each element starts no higher than the one before (an item goes to the lowest column, a
    // footer below every column, the next section below that), so the elements a rect meets lie
    // between the first that may reach its top and the first that starts below it.
    size_t first = 0, end = m_attrsArray.size();
    if (m_startsInOrder) {
        auto startsBefore = [](const ui::CollectionViewLayoutAttributes& a, double y) { return a.frame.minY() < y; };
        // The greatest height is the slack needed above the rect: for a rect from 1000 to 1600 and
        // a tallest element of 300, elements starting above 700 end before 1000 and can be
        // skipped. If the order is broken, the whole array is scanned instead.
        first = static_cast<size_t>(std::lower_bound(m_attrsArray.begin(), m_attrsArray.end(), rect.minY() - m_tallestElement, startsBefore)
            - m_attrsArray.begin());
        end = static_cast<size_t>(std::lower_bound(m_attrsArray.begin() + static_cast<long>(first), m_attrsArray.end(), rect.maxY(), startsBefore)
            - m_attrsArray.begin());
    }
    // The range bounds only the vertical position, so each candidate still needs the full test
    // against the rect.
    for (size_t i = first; i < end; ++i)
        if (m_attrsArray[i].frame.intersects(rect))
            found.push_back(m_attrsArray[i]);
    return found;
}

// The last section ends lowest, so its tallest column gives the content height, with bottom inset
// and footer included. The width is reported as 0.
ui::Size DMWaterfallFlowLayout::collectionViewContentSize()
{
    if (m_columnHeightArray.empty())
        return {};
    return { 0, tallestColumn(static_cast<long>(m_columnHeightArray.size()) - 1) };
}
