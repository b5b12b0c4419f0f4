/*
 * Computes frames for the headers, items and footers of a collection view and answers lookups from
 * the stored result. prepareLayout() does the whole computation, walking the sections in order and
 * taking sizes, insets and spacings from the delegate or else from the layout's own fields. The
 * query methods read what it stored and compute nothing anew, so it has to run again after a
 * change of counts, sizes or bounds.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace ui {

namespace {
    // Gives null without a collection view, without a delegate (a dynamic_cast of null is null),
    // or when the delegate does not implement the flow questions. The callers then use the
    // layout's own values.
    CollectionViewDelegateFlowLayout* flowDelegate(CollectionView* cv)
    {
        return cv ? dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate()) : nullptr;
    }
}

Size CollectionViewFlowLayout::sizeForItem(const IndexPath& p)
{
    if (auto* d = flowDelegate(collectionView()))
        if (auto s = d->sizeForItemAtIndexPath(*collectionView(), *this, p))
            return *s;
    return itemSize;
}

EdgeInsets CollectionViewFlowLayout::insetForSection(long section)
{
    if (auto* d = flowDelegate(collectionView()))
        if (auto v = d->insetForSectionAtIndex(*collectionView(), *this, section))
            return *v;
    return sectionInset;
}

double CollectionViewFlowLayout::lineSpacingForSection(long section)
{
    if (auto* d = flowDelegate(collectionView()))
        if (auto v = d->minimumLineSpacingForSectionAtIndex(*collectionView(), *this, section))
            return *v;
    return minimumLineSpacing;
}

double CollectionViewFlowLayout::interitemSpacingForSection(long section)
{
    if (auto* d = flowDelegate(collectionView()))
        if (auto v = d->minimumInteritemSpacingForSectionAtIndex(*collectionView(), *this, section))
            return *v;
    return minimumInteritemSpacing;
}

Size CollectionViewFlowLayout::headerSizeForSection(long section)
{
    if (auto* d = flowDelegate(collectionView()))
        if (auto v = d->referenceSizeForHeaderInSection(*collectionView(), *this, section))
            return *v;
    return headerReferenceSize;
}

Size CollectionViewFlowLayout::footerSizeForSection(long section)
{
    if (auto* d = flowDelegate(collectionView()))
        if (auto v = d->referenceSizeForFooterInSection(*collectionView(), *this, section))
            return *v;
    return footerReferenceSize;
}

void CollectionViewFlowLayout::prepareLayout()
{
    // Clearing comes before the test for a collection view, so a detached layout answers with no
    // elements and an empty size.
    m_attributes.clear();
    m_itemIndex.clear();
    m_contentSize = Size {};
    CollectionView* cv = collectionView();
    if (!cv)
        return;
    bool vertical = scrollDirection == CollectionViewScrollDirection::Vertical;
    // Work in "along" (the scrolling axis) and "across" coordinates, then turn back.
    double across = vertical ? cv->bounds().width() : cv->bounds().height();
    // Turns along/across values into a Rect: rect(100, 10, 40, 80) becomes Rect(10, 100, 80, 40)
    // when vertical and Rect(100, 10, 40, 80) when horizontal.
    auto rect = [vertical](double a, double b, double sa, double sb) { return vertical ? Rect(b, a, sb, sa) : Rect(a, b, sa, sb); };
    double along = 0;
    long sections = cv->numberOfSections();
    for (long s = 0; s < sections; ++s) {
        EdgeInsets in = insetForSection(s);
        double inBefore = vertical ? in.top : in.left, inAfter = vertical ? in.bottom : in.right;
        double inStart = vertical ? in.left : in.top, inEnd = vertical ? in.right : in.bottom;
        Size header = headerSizeForSection(s);
        double headerAlong = vertical ? header.height : header.width;
        // A header with no extent gets no attributes. Otherwise it spans the full across size,
        // since the section insets apply to the items alone.
        if (headerAlong > 0)
            m_attributes.push_back(CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKindSectionHeader,
                IndexPath { s, 0 }, rect(along, 0, headerAlong, across)));
        along += headerAlong + inBefore;
        double lineSpacing = lineSpacingForSection(s);
        double itemSpacing = interitemSpacingForSection(s);
        // Insets larger than the view would make this negative; it stops at zero.
        double room = std::max(0.0, across - inStart - inEnd);
        long items = cv->numberOfItemsInSection(s);
        // Added even for a section without items, so that a position in m_itemIndex equals the
        // section number.
        m_itemIndex.emplace_back();
        std::vector<std::pair<IndexPath, Size>> line;
        double lineUsed = 0;
        // Places the collected line in two passes, because centring an item needs the depth of the
        // deepest one first. In a vertical line with heights 50 and 30, the second item moves down
        // by 10.
        auto flush = [&] {
            if (line.empty())
                return;
            double lineDepth = 0;
            for (auto& [p, sz] : line)
                lineDepth = std::max(lineDepth, vertical ? sz.height : sz.width);
            double pos = inStart;
            for (auto& [p, sz] : line) {
                double sAlong = vertical ? sz.height : sz.width;
                double sAcross = vertical ? sz.width : sz.height;
                // Taken before the push, so it is the position the new attributes will get.
                // Headers and footers share the vector, so the row alone would not find an item.
                m_itemIndex.back().push_back(m_attributes.size());
                m_attributes.push_back(CollectionViewLayoutAttributes::forCell(p, rect(along + (lineDepth - sAlong) / 2, pos, sAlong, sAcross)));
                pos += sAcross + itemSpacing;
            }
            along += lineDepth + lineSpacing;
            line.clear();
            lineUsed = 0;
        };
        for (long i = 0; i < items; ++i) {
            IndexPath p { s, i };
            Size sz = sizeForItem(p);
            double sAcross = vertical ? sz.width : sz.height;
            double needed = line.empty() ? sAcross : lineUsed + itemSpacing + sAcross;
            // With room 170, items 50 wide and spacing 10, three items need exactly 170 and fit; a
            // fourth needs 230 and starts a new line. The small tolerance keeps rounding errors
            // from breaking a line that fits. An item wider than the room still goes on an empty
            // line.
            if (!line.empty() && needed > room + 1e-9)
                flush();
            lineUsed = line.empty() ? sAcross : lineUsed + itemSpacing + sAcross;
            line.push_back({ p, sz });
        }
        bool hadItems = items > 0;
        // The loop flushes a line when the next item does not fit, so the last line is still
        // waiting here.
        flush();
        if (hadItems)
            along -= lineSpacing;
        along += inAfter;
        Size footer = footerSizeForSection(s);
        double footerAlong = vertical ? footer.height : footer.width;
        if (footerAlong > 0)
            m_attributes.push_back(CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKindSectionFooter,
                IndexPath { s, 0 }, rect(along, 0, footerAlong, across)));
        along += footerAlong;
    }
    m_contentSize = vertical ? Size { across, along } : Size { along, across };
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& r)
{
    std::vector<CollectionViewLayoutAttributes> out;
    for (const auto& a : m_attributes)
        if (a.frame.intersects(r))
            out.push_back(a);
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const IndexPath& p)
{
    // Also covers a call before any preparation, when m_itemIndex is empty. Negative values are
    // rejected before the cast to size_t would make them huge.
    if (p.section < 0 || p.section >= static_cast<long>(m_itemIndex.size()))
        return std::nullopt;
    const auto& items = m_itemIndex[static_cast<size_t>(p.section)];
    if (p.row < 0 || p.row >= static_cast<long>(items.size()))
        return std::nullopt;
    return m_attributes[items[static_cast<size_t>(p.row)]];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind, const IndexPath& p)
{
    // Matches kind and section and ignores the row, as a section has at most one header and one
    // footer.
    for (const auto& a : m_attributes)
        if (a.category == CollectionViewLayoutAttributes::Category::SupplementaryView && a.elementKind == kind && a.indexPath.section == p.section)
            return a;
    return std::nullopt;
}

}
