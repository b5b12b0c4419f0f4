#pragma once

#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DMWaterfallFlowLayout;

// What the layout asks of the screen that shows the grid. Only the item height must be answered;
// every other answer is optional (nullopt: the layout's default).
class DMWaterfallFlowLayoutDelegate : public ui::DelegateProtocol {
public:
    virtual ~DMWaterfallFlowLayoutDelegate() = default;

    // waterfallFlowLayout:heightForItemAtIndexPath:itemWidth:
    virtual double heightForItemAtIndexPath(DMWaterfallFlowLayout& layout, const ui::IndexPath& indexPath, double itemWidth) = 0;
    // waterfallFlowLayout:heightForHeaderInSection: (default 0: no header)
    virtual std::optional<double> heightForHeaderInSection(DMWaterfallFlowLayout&, long) { return std::nullopt; }
    // waterfallFlowLayout:heightForFooterInSection: (default 0: no footer)
    virtual std::optional<double> heightForFooterInSection(DMWaterfallFlowLayout&, long) { return std::nullopt; }
    // waterfallFlowLayout:columnCountInSection: (default 2)
    virtual std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) { return std::nullopt; }
    // waterfallFlowLayout:columnMarginInSection: (default 10)
    virtual std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) { return std::nullopt; }
    // waterfallFlowLayout:rowMarginInSection: (default 10)
    virtual std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) { return std::nullopt; }
    // waterfallFlowLayout:edgeInsetsInSection: (default top 10, left 0, bottom 10, right 0)
    virtual std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) { return std::nullopt; }
};

// The post grid: items of equal width drop one by one into the column that is currently the
// shortest (the leftmost among equals); each section may carry a header above and a footer below
// its items. Everything is recomputed on every preparation, from the collection view's counts and
// frame width; headers and footers span the screen's width.
//
// Column heights are kept in single precision: a start height that is not a whole number (under a
// header of 123.4 points) reads back slightly different from the start computed in double
// precision, and the first item of each column then gets the row margin.
class DMWaterfallFlowLayout : public ui::CollectionViewFlowLayout {
public:
    DMWaterfallFlowLayoutDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(DMWaterfallFlowLayoutDelegate* delegate) { m_delegate = delegate; }

    void prepareLayout() override;
    // Answered from the last preparation: the placed item, header or footer (nothing for another
    // kind, or for an element that was not placed).
    std::optional<ui::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const ui::IndexPath& indexPath) override;
    std::optional<ui::CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(const std::string& kind, const ui::IndexPath& indexPath) override;
    // Every prepared attribute, whatever the rectangle.
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const ui::Rect& rect) override;
    // Width 0, height of the tallest column of the last section; 0 × 0 without sections.
    ui::Size collectionViewContentSize() override;

    // The delegate's answers, asked afresh each time, with their defaults.
    double headerHeightInSection(long section);
    double footerHeightInSection(long section);
    long columnCountInSection(long section);
    double columnMarginInSection(long section);
    double rowMarginInSection(long section);
    ui::EdgeInsets edgeInsetsInSection(long section);

    // The owner appended items to its only section and changed none before them (a further page
    // of a list): the next preparation places only the new items, from where the columns ended,
    // when the grid is as it was (one section without header or footer, the same width, no fewer
    // items); otherwise it places everything again.
    void itemsAppended() { m_appendPending = true; }

    // For tests: headers, items and footers in the order they were placed, and per section the
    // bottom edge of each column, in single precision.
    struct TestView {
        const std::vector<ui::CollectionViewLayoutAttributes>& attrsArray;
        const std::vector<std::vector<float>>& columnHeightArray;
    };
    TestView testView() const { return { m_attrsArray, m_columnHeightArray }; }

private:
    ui::CollectionViewLayoutAttributes placeItem(const ui::IndexPath& indexPath);
    double tallestColumn(long section) const;

    ui::DelegateRef<DMWaterfallFlowLayoutDelegate> m_delegate;
    std::vector<ui::CollectionViewLayoutAttributes> m_attrsArray;
    bool m_startsInOrder = true; // every element starts no higher than the one before it
    double m_tallestElement = 0;
    std::vector<std::vector<float>> m_columnHeightArray;
    double m_width = 0;
    // Per section: where its items, header and footer sit in the placed list.
    struct SectionIndex {
        std::vector<size_t> items;
        std::optional<size_t> header, footer;
    };
    std::vector<SectionIndex> m_index;
    bool m_appendPending = false;
    std::vector<float> m_openColumns; // section 0's column ends before its bottom inset
    bool prepareAppended();
};
