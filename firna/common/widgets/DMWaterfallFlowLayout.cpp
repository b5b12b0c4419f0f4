#include "common/widgets/DMWaterfallFlowLayout.h"

#include <algorithm>

namespace {

constexpr int64_t defaultColumnCount = 2;
constexpr double defaultColumnMargin = 10;
constexpr double defaultRowMargin = 10;
constexpr ui::EdgeInsets defaultEdgeInsets { 10, 0, 10, 0 };

}

double DMWaterfallFlowLayout::headerHeightInSection(int64_t section)
{
    auto* target = delegate.get();
    auto answer = target ? target->heightForHeaderInSection(*this, section) : std::nullopt;
    return answer.value_or(0);
}

double DMWaterfallFlowLayout::footerHeightInSection(int64_t section)
{
    auto* target = delegate.get();
    auto answer = target ? target->heightForFooterInSection(*this, section) : std::nullopt;
    return answer.value_or(0);
}

int64_t DMWaterfallFlowLayout::columnCountInSection(int64_t section)
{
    auto* target = delegate.get();
    auto answer = target ? target->columnCountInSection(*this, section) : std::nullopt;
    // A grid needs at least one column.
    return std::max<int64_t>(1, answer.value_or(defaultColumnCount));
}

double DMWaterfallFlowLayout::columnMarginInSection(int64_t section)
{
    auto* target = delegate.get();
    auto answer = target ? target->columnMarginInSection(*this, section) : std::nullopt;
    return answer.value_or(defaultColumnMargin);
}

double DMWaterfallFlowLayout::rowMarginInSection(int64_t section)
{
    auto* target = delegate.get();
    auto answer = target ? target->rowMarginInSection(*this, section) : std::nullopt;
    return answer.value_or(defaultRowMargin);
}

ui::EdgeInsets DMWaterfallFlowLayout::edgeInsetsInSection(int64_t section)
{
    auto* target = delegate.get();
    auto answer = target ? target->edgeInsetsInSection(*this, section) : std::nullopt;
    return answer.value_or(defaultEdgeInsets);
}

double DMWaterfallFlowLayout::tallestColumn(int64_t section) const
{
    if (section < 0 || section >= static_cast<int64_t>(columnHeightArray.size()))
        return 0;
    double tallest = 0;
    bool first = true;
    for (float height : columnHeightArray[static_cast<size_t>(section)]) {
        double value = static_cast<double>(height);
        if (first || value > tallest)
            tallest = value;
        first = false;
    }
    return tallest;
}

void DMWaterfallFlowLayout::prepareLayout(const Content& content)
{
    m_content = content;
    columnHeightArray.clear();
    attrsArray.clear();
    m_index.clear();

    const auto sections = static_cast<int64_t>(content.itemCounts.size());
    m_index.resize(static_cast<size_t>(sections));
    for (int64_t section = 0; section < sections; ++section) {
        auto& index = m_index[static_cast<size_t>(section)];
        double start = section == 0 ? 0 : tallestColumn(section - 1);

        double headerHeight = headerHeightInSection(section);
        if (headerHeight > 0) {
            index.header = attrsArray.size();
            attrsArray.push_back(placeHeader(section, headerHeight));
        }

        ui::EdgeInsets insets = edgeInsetsInSection(section);
        int64_t columns = columnCountInSection(section);
        columnHeightArray.emplace_back(static_cast<size_t>(columns), static_cast<float>(start + headerHeight + insets.top));

        const int64_t items = std::max<int64_t>(0, content.itemCounts[static_cast<size_t>(section)]);
        index.items.reserve(static_cast<size_t>(items));
        for (int64_t item = 0; item < items; ++item) {
            index.items.push_back(attrsArray.size());
            attrsArray.push_back(placeItem({ section, item }));
        }

        auto& heights = columnHeightArray.back();
        if (insets.bottom > 0) {
            for (float& height : heights)
                height = static_cast<float>(static_cast<double>(height) + insets.bottom);
        }

        double footerHeight = footerHeightInSection(section);
        if (footerHeight > 0) {
            index.footer = attrsArray.size();
            attrsArray.push_back(placeFooter(section, footerHeight));
            for (float& height : heights)
                height = static_cast<float>(static_cast<double>(height) + footerHeight);
        }
    }
}

std::shared_ptr<const DMWaterfallFlowLayout::LayoutAttributes> DMWaterfallFlowLayout::placeItem(const DMWaterfallIndexPath& indexPath)
{
    const int64_t section = indexPath.section;
    double headerHeight = headerHeightInSection(section);
    ui::EdgeInsets insets = edgeInsetsInSection(section);
    double columnMargin = columnMarginInSection(section);
    double rowMargin = rowMarginInSection(section);
    int64_t columns = columnCountInSection(section);

    auto& heights = columnHeightArray[static_cast<size_t>(section)];
    // The shortest column; among equal heights the leftmost.
    size_t column = 0;
    double lowest = static_cast<double>(heights[0]);
    for (size_t i = 1; i < heights.size(); ++i) {
        double value = static_cast<double>(heights[i]);
        if (value < lowest) {
            lowest = value;
            column = i;
        }
    }

    double width = (m_content.width - insets.left - insets.right - static_cast<double>(columns - 1) * columnMargin) / static_cast<double>(columns);
    auto* target = delegate.get();
    double height = target ? target->heightForItemAtIndexPath(*this, indexPath, width) : 0;

    double sectionStart = (section == 0 ? 0 : tallestColumn(section - 1)) + (headerHeight > 0 ? headerHeight : 0) + insets.top;
    double y = lowest;
    if (y != sectionStart)
        y += rowMargin;

    double x = insets.left + static_cast<double>(column) * (width + columnMargin);
    heights[column] = static_cast<float>(y + height);

    auto attributes = std::make_shared<LayoutAttributes>();
    attributes->kind = ElementKind::Cell;
    attributes->indexPath = indexPath;
    attributes->frame = ui::Rect(x, y, width, height);
    return attributes;
}

std::shared_ptr<const DMWaterfallFlowLayout::LayoutAttributes> DMWaterfallFlowLayout::placeHeader(int64_t section, double height)
{
    auto attributes = std::make_shared<LayoutAttributes>();
    attributes->kind = ElementKind::Header;
    attributes->indexPath = { section, 0 };
    attributes->frame = ui::Rect(0, section == 0 ? 0 : tallestColumn(section - 1), m_content.screenWidth, height);
    return attributes;
}

std::shared_ptr<const DMWaterfallFlowLayout::LayoutAttributes> DMWaterfallFlowLayout::placeFooter(int64_t section, double height)
{
    auto attributes = std::make_shared<LayoutAttributes>();
    attributes->kind = ElementKind::Footer;
    attributes->indexPath = { section, 0 };
    attributes->frame = ui::Rect(0, tallestColumn(section), m_content.screenWidth, height);
    return attributes;
}

std::shared_ptr<const DMWaterfallFlowLayout::LayoutAttributes> DMWaterfallFlowLayout::layoutAttributesForItemAtIndexPath(const DMWaterfallIndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(m_index.size()))
        return nullptr;
    const auto& items = m_index[static_cast<size_t>(indexPath.section)].items;
    if (indexPath.item < 0 || indexPath.item >= static_cast<int64_t>(items.size()))
        return nullptr;
    return attrsArray[items[static_cast<size_t>(indexPath.item)]];
}

std::shared_ptr<const DMWaterfallFlowLayout::LayoutAttributes> DMWaterfallFlowLayout::layoutAttributesForSupplementaryViewOfKind(ElementKind kind, const DMWaterfallIndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(m_index.size()))
        return nullptr;
    const auto& index = m_index[static_cast<size_t>(indexPath.section)];
    std::optional<size_t> position;
    if (kind == ElementKind::Header)
        position = index.header;
    else if (kind == ElementKind::Footer)
        position = index.footer;
    return position ? attrsArray[*position] : nullptr;
}

const std::vector<std::shared_ptr<const DMWaterfallFlowLayout::LayoutAttributes>>& DMWaterfallFlowLayout::layoutAttributesForElementsInRect(const ui::Rect&) const
{
    return attrsArray;
}

ui::Size DMWaterfallFlowLayout::collectionViewContentSize() const
{
    if (columnHeightArray.empty())
        return {};
    return { 0, tallestColumn(static_cast<int64_t>(columnHeightArray.size()) - 1) };
}
