#pragma once

#include <functional>

class LPNoDataView;
class NetPager;

namespace ui {
class ScrollView;
class TableView;
class View;
}

// What the lists of this area share around their pager: both refresh controls end with every
// reply, the load-more footer follows the pager's state (hidden, idle or no more data) and the
// empty-list view shows on the list when no row is left.
class FNListChrome {
public:
    // Wires the pager to the refresh header and footer attached to `list` and to its empty-list
    // view; `placeEmptyView` sets the view's frame (and look) each time it is shown or hidden.
    static void install(NetPager& pager, ui::ScrollView& list, std::function<void(LPNoDataView&)> placeEmptyView);
    // The whole wiring of a table screen's pager: the table reloads, one-second toasts go on
    // `toastHost`, the empty-list view covers the table (screen width by the table's height), and
    // the pull-down and load-more controls call `refresh` and `loadMore`.
    static void installTable(NetPager& pager, ui::TableView& table, ui::View& toastHost, std::function<void()> refresh,
        std::function<void()> loadMore);
};
