#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

constexpr const char* CollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
constexpr const char* CollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

struct CollectionViewLayoutAttributes {
    enum class Category { Cell,
        SupplementaryView };
    Category category = Category::Cell;
    std::string elementKind; // for supplementary views
    IndexPath indexPath;
    Rect frame;
    double zIndex = 0;
    double alpha = 1;
    bool hidden = false;

    static CollectionViewLayoutAttributes forCell(const IndexPath& path, const Rect& frame)
    {
        CollectionViewLayoutAttributes a;
        a.indexPath = path;
        a.frame = frame;
        return a;
    }
    static CollectionViewLayoutAttributes forSupplementaryView(const std::string& kind, const IndexPath& path, const Rect& frame)
    {
        CollectionViewLayoutAttributes a;
        a.category = Category::SupplementaryView;
        a.elementKind = kind;
        a.indexPath = path;
        a.frame = frame;
        return a;
    }
};

// Where a collection view's items and supplementary views go. A layout (the flow layout, or a
// custom one such as a waterfall) prepares its attributes in prepareLayout() (run on every
// reload and invalidation), answers the elements in a rectangle and the content size. The
// collection view builds only the elements whose frames meet its visible bounds, whatever the
// layout answers for a rectangle.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    // The collection view the layout serves (null while it serves none).
    CollectionView* collectionView() const { return m_collectionView; }

    virtual void prepareLayout() { }
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string&, const IndexPath&)
    {
        return std::nullopt;
    }
    virtual Size collectionViewContentSize() = 0;
    // Whether a change of the bounds needs a new layout (by default: a change of size).
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& oldBounds, const Rect& newBounds)
    {
        return oldBounds.size != newBounds.size;
    }
    // Asks the collection view for a new preparation before its next layout.
    void invalidateLayout();

private:
    friend class CollectionView;
    CollectionView* m_collectionView = nullptr;
};

}
