#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/ApiPaths.h"
#include "firna/net/NetPager.h"

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LPNoDataView;

// A screen of one paged table: the pager's page and footer, pull-down and load-more, and a row
// tap that only takes the highlight away. Subclasses make the table in viewDidLoad and its pager
// through the list kit: loadPages for a list of one path, sent on the client of the path's domain
// that the screen names, loadList for any other.
class FNPagedListScreen : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override { table.deselectRowAtIndexPath(path, true); }

    // For tests: the page the next request asks for, and the load-more footer's state.
    struct TestView {
        int64_t page;
        NetPagerFooterState footerState;
    };
    TestView testView() const { return { page(), m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden }; }

protected:
    // What loadPages needs of a list besides its rows.
    struct Pages {
        // The list's path, asked with POST and logged with each reply ("path: reply").
        ApiPath path;
        // Each page's object, as it arrived.
        std::function<void(const core::Json&)> pageLoaded;
        // After each page the table reloads, then this runs (may be unset).
        std::function<void()> shown;
        // The empty-list view, covering the table when no row is left: its look (may be unset).
        std::function<void(LPNoDataView&)> emptyLook;
    };
    // The pager of `tableview` (made already): twenty rows a page into `rows`, each page asked of
    // `client`, the handed-over client of the path's domain (`&ApiClients::account`), problems as
    // one-second toasts on the screen, the empty-list view over the table, pull-down asking page
    // 1 again and load-more the next; the first page is asked for at once.
    template <class Row, std::derived_from<ApiClient> Client>
    void loadPages(std::vector<Row>& rows, Client ApiClients::*client, Pages pages)
    {
        // Looked up at each page, so a page goes to the clients handed over at the time.
        wirePages(
            FNListKit::rowsInto(rows), [client]() -> const ApiClient& { return apiClients().*client; }, std::move(pages));
    }
    // The pager of `tableview` (made already) as `wiring` says, with toasts on the screen; asks
    // nothing yet.
    void loadList(FNListKit::Wiring wiring);
    // The page the next request asks for (1 before there is a pager).
    int64_t page() const { return m_pager ? m_pager->page() : 1; }
    void refreshData() { m_pager->refresh(); }
    void loadMore()
    {
        if (m_pager)
            m_pager->loadMore();
    }

    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<NetPager> m_pager;
    core::ObserverToken m_token; // the notification that reloads the list

private:
    using ClientOf = std::function<const ApiClient&()>;
    static NetPager::Fetch fetchOf(ClientOf client, const ApiPath& path);
    void wirePages(std::function<void(const core::Json&, bool)> applyRows, ClientOf client, Pages pages);
};
