#pragma once

#include "ui/DelegateRef.h"
#include "ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DMWaterfallFlowLayout;

// The item of a section, as the layout addresses it.
struct DMWaterfallIndexPath {
    int64_t section = 0;
    int64_t item = 0;
    bool operator==(const DMWaterfallIndexPath&) const = default;
};

// What the layout asks of the screen that shows the grid. Only the item height must be answered;
// every other answer is optional (nullopt: the layout's default).
class DMWaterfallFlowLayoutDelegate : public ui::DelegateProtocol {
public:
    virtual ~DMWaterfallFlowLayoutDelegate() = default;

    // waterfallFlowLayout:heightForItemAtIndexPath:itemWidth:
    virtual double heightForItemAtIndexPath(DMWaterfallFlowLayout& layout, const DMWaterfallIndexPath& indexPath, double itemWidth) = 0;
    // waterfallFlowLayout:heightForHeaderInSection: (default 0: no header)
    virtual std::optional<double> heightForHeaderInSection(DMWaterfallFlowLayout&, int64_t) { return std::nullopt; }
    // waterfallFlowLayout:heightForFooterInSection: (default 0: no footer)
    virtual std::optional<double> heightForFooterInSection(DMWaterfallFlowLayout&, int64_t) { return std::nullopt; }
    // waterfallFlowLayout:columnCountInSection: (default 2)
    virtual std::optional<int64_t> columnCountInSection(DMWaterfallFlowLayout&, int64_t) { return std::nullopt; }
    // waterfallFlowLayout:columnMarginInSection: (default 10)
    virtual std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, int64_t) { return std::nullopt; }
    // waterfallFlowLayout:rowMarginInSection: (default 10)
    virtual std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, int64_t) { return std::nullopt; }
    // waterfallFlowLayout:edgeInsetsInSection: (default top 10, left 0, bottom 10, right 0)
    virtual std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, int64_t) { return std::nullopt; }
};

// The two-column post grid: items of equal width drop one by one into the column that is
// currently the shortest (the leftmost among equals); each section may carry a header above and a
// footer below its items. Everything is recomputed on every preparation.
//
// Column heights are kept in single precision, as the grid has always kept them: a start height
// that is not a whole number (a header of 123.4 points) reads back slightly different from the
// start computed in double precision, and the first item of each column then gets the row margin.
class DMWaterfallFlowLayout {
public:
    enum class ElementKind { Cell, Header, Footer };

    struct LayoutAttributes {
        ElementKind kind = ElementKind::Cell;
        DMWaterfallIndexPath indexPath;
        ui::Rect frame;
    };

    // What the collection view tells the layout at each preparation.
    struct Content {
        std::vector<int64_t> itemCounts; // items per section
        double width = 0;                // the collection view's frame width
        double screenWidth = 0;          // headers and footers span the screen, not the grid
    };

    ui::DelegateRef<DMWaterfallFlowLayoutDelegate> delegate;

    DMWaterfallFlowLayoutDelegate* getDelegate() const { return delegate.get(); }
    void setDelegate(DMWaterfallFlowLayoutDelegate* newDelegate) { delegate = newDelegate; }

    // Recomputes every attribute from scratch.
    void prepareLayout(const Content& content);

    // The prepared attributes of an item, a header or a footer (nothing for another kind, or for
    // an element that was not placed).
    std::shared_ptr<const LayoutAttributes> layoutAttributesForItemAtIndexPath(const DMWaterfallIndexPath& indexPath) const;
    std::shared_ptr<const LayoutAttributes> layoutAttributesForSupplementaryViewOfKind(ElementKind kind, const DMWaterfallIndexPath& indexPath) const;
    // Every prepared attribute, whatever the rectangle.
    const std::vector<std::shared_ptr<const LayoutAttributes>>& layoutAttributesForElementsInRect(const ui::Rect& rect) const;
    // Width 0, height of the tallest column of the last section; 0 × 0 without sections.
    ui::Size collectionViewContentSize() const;

    // The delegate's answers, with their defaults.
    double headerHeightInSection(int64_t section);
    double footerHeightInSection(int64_t section);
    int64_t columnCountInSection(int64_t section);
    double columnMarginInSection(int64_t section);
    double rowMarginInSection(int64_t section);
    ui::EdgeInsets edgeInsetsInSection(int64_t section);

    // Headers, items and footers in the order they were placed.
    std::vector<std::shared_ptr<const LayoutAttributes>> attrsArray;
    // Per section, the bottom edge of each column, in single precision.
    std::vector<std::vector<float>> columnHeightArray;

private:
    std::shared_ptr<const LayoutAttributes> placeItem(const DMWaterfallIndexPath& indexPath);
    std::shared_ptr<const LayoutAttributes> placeHeader(int64_t section, double height);
    std::shared_ptr<const LayoutAttributes> placeFooter(int64_t section, double height);
    double tallestColumn(int64_t section) const;

    Content m_content;
    // Per section: where its items, header and footer sit in attrsArray.
    struct SectionIndex {
        std::vector<size_t> items;
        std::optional<size_t> header, footer;
    };
    std::vector<SectionIndex> m_index;
};
