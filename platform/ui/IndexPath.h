#pragma once

#include <compare>
#include <string>

namespace ui {

// A row (table) or an item (collection) in a section.
struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath forRow(long row, long section) { return IndexPath { section, row }; }
    static IndexPath forItem(long item, long section) { return IndexPath { section, item }; }
    long item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
    std::string text() const { return std::to_string(section) + "-" + std::to_string(row); }
};

}
