#pragma once

#include "platform/ui/CollectionViewLayout.h"

#include <vector>

namespace ui {

enum class CollectionViewScrollDirection { Vertical,
    Horizontal };

// The flow layout: items in lines, section by section, each section with an optional header and
// footer. Sizes, insets and spacings come from the collection view's delegate when it answers
// them (CollectionViewDelegateFlowLayout), else from the layout's own values.
//
// Vertical scrolling: a line takes items from the left while they fit in the width inside the
// section insets, minimumInteritemSpacing apart (left-aligned; a line is never empty); lines
// are minimumLineSpacing apart and as high as their tallest item, items centred in it. Header
// and footer span the width. Horizontal scrolling is the same turned by a quarter.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize { 50, 50 };
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;
    Size footerReferenceSize;
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;

    void prepareLayout() override;
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string& kind, const IndexPath& indexPath) override;
    Size collectionViewContentSize() override { return m_contentSize; }

    // The values for a section, the delegate's answer first.
    Size sizeForItem(const IndexPath& indexPath);
    EdgeInsets insetForSection(long section);
    double lineSpacingForSection(long section);
    double interitemSpacingForSection(long section);
    Size headerSizeForSection(long section);
    Size footerSizeForSection(long section);

private:
    std::vector<CollectionViewLayoutAttributes> m_attributes;
    std::vector<std::vector<size_t>> m_itemIndex; // section → item → index into m_attributes
    Size m_contentSize;
};

}
