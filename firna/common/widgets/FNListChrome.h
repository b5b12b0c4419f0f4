#pragma once

#include "firna/net/NetPager.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <vector>

class LPNoDataView;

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

    // A list screen's table at `frame` in `parent`: clear background, no separators, an empty
    // footer view, the keyboard closed on drag, `delegate` as its data source and delegate.
    template <class Delegate>
    static std::shared_ptr<ui::TableView> makeTable(ui::View& parent, ui::Rect frame, Delegate* delegate)
    {
        auto table = makeTable(parent, frame);
        table->setDataSource(delegate);
        table->setDelegate(delegate);
        return table;
    }
    static std::shared_ptr<ui::TableView> makeTable(ui::View& parent, ui::Rect frame);

    // The pager of a table list: twenty to a page from `fetch` with `filters` as `data`, its rows
    // into `rows`, each page's object to `pageLoaded`, wired by installTable; pull-down asks page
    // 1 again, the footer the next page.
    template <class Row>
    static std::shared_ptr<NetPager> makeTablePager(ui::TableView& table, ui::View& toastHost, std::vector<Row>& rows,
        NetPager::Fetch fetch, const core::Json& filters, std::function<void(const core::Json&)> pageLoaded)
    {
        auto pager = NetPager::create(20, std::move(fetch));
        pager->setFilters(filters);
        pager->bindRows(rows);
        pager->pageLoaded = std::move(pageLoaded);
        wireTablePager(pager, table, toastHost);
        return pager;
    }

    // The empty-list view of `table` says `text` (system font 15, #1D253D) instead of its default.
    static void setEmptyText(NetPager& pager, ui::TableView& table, std::string text);
    // The plain refresh controls of the post grids: a header and a footer without texts or
    // arrow, attached to `list`, calling `refresh` and `loadMore`.
    static void attachPlainRefresh(ui::ScrollView& list, std::function<void()> refresh, std::function<void()> loadMore);

private:
    static void wireTablePager(const std::shared_ptr<NetPager>& pager, ui::TableView& table, ui::View& toastHost);
};
