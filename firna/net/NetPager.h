#pragma once

#include "firna/net/ApiRequest.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The load-more footer's states.
enum class NetPagerFooterState {
    Hidden, // no rows, or fewer rows shown in all than one page
    Idle, // more pages may come
    NoMoreData, // a short or empty page ended the list
};

// The paging of every list screen (NetPageData): the page counter, page 1 replacing the rows,
// later pages appending, a short page ending the list, the footer and the empty-list view.
//
//   auto pager = NetPager::create(20, [](const NetPager::PageRequest& request, NetResponseHandle done) {
//       apiClients().circle.requestcircleListFindWithParam(request.params(), std::move(done));
//   });
//   pager->bindRows(dataArray);                     // or set applyRows yourself
//   pager->reloadData = [this] { tableView->reloadData(); };
//   pager->endRefreshing = [this] { header->endRefreshing(); footer->endRefreshing(); };
//   pager->setFooterState = ...; pager->setNoDataViewHidden = ...; pager->showToast = ...;
//   pager->refresh();                                // pull-down;  pager->loadMore() for load-more
//
// Every reply belongs to the request that asked: a refresh makes the replies of earlier requests
// stale, and a stale reply changes nothing and calls nothing. While a request is out, load-more
// asks nothing more (the reply that comes will end the refreshing). The pager is UI-agnostic: the
// screen's views are reached only through the callbacks, all called on the main loop.
class NetPager : public std::enable_shared_from_this<NetPager> {
public:
    struct PageRequest {
        int64_t page = 1;
        int64_t size = 20;
        // {"page": page, "size": size, "data": filters}: the usual body of a page request.
        std::shared_ptr<const core::Json> paramsPtr;
        const core::Json& params() const { return *paramsPtr; }
    };
    using Fetch = std::function<void(const PageRequest& request, NetResponseHandle done)>;

    static std::shared_ptr<NetPager> create(int64_t pageSize, Fetch fetch);

    // Replies whose page stands in `data.pageVo` (a profile with its posts, a month of records):
    // an accepted reply with the page's rows as `data.list` (an empty list when there are none)
    // and its `pages` as `data.pages`; other replies as they are.
    static core::Json liftPageVo(const core::Json& reply);

    // The list's filters, sent as `data` (an empty object unless set).
    void setFilters(const core::Json& filters);

    // Lists whose end and footer follow their own counts (the resort pickers): a page with fewer
    // than `shortPageBelow` rows ends the list, and the footer hides while fewer than
    // `hideFooterBelow` rows are shown. Both default to the page size.
    void setEndRule(int64_t shortPageBelow, int64_t hideFooterBelow);
    // Also ends the list at the page that the reply's `pages` names as the last (when it names one).
    bool endsAtPages = false;

    // Pull-down: the counter goes back to 1 and page 1 is asked; earlier replies become stale.
    void refresh();
    // Load-more: asks the page of the current counter (nothing while a request is out).
    void loadMore();

    int64_t page() const { return m_page; }
    int64_t pageSize() const { return m_pageSize; }
    bool isLoading() const { return m_inFlight != 0; }
    bool hasEnded() const { return m_ended; }
    // Rows shown in all, as the pager counts them.
    size_t rowCount() const { return m_rowCount; }
    NetPagerFooterState footerState() const;
    // The screen removed or added rows by itself: recount, update the footer and empty view.
    void setRowCount(size_t count);

    // The rows of a page: replace the shown rows (page 1) or append to them. `rows` is the page's
    // `list` (an array, possibly empty).
    std::function<void(const core::Json& rows, bool replace)> applyRows;
    // The page object (`data`) of each accepted page, before its rows are applied.
    std::function<void(const core::Json& pageData)> pageLoaded;
    std::function<void()> reloadData;
    // Called once for every reply of a current request, first: end header and footer refreshing.
    std::function<void()> endRefreshing;
    std::function<void(NetPagerFooterState)> setFooterState;
    std::function<void(bool hidden)> setNoDataViewHidden;
    // A refusal's `msg`, or a failure's text (FNRequestErrorModel::failureText); not called for "".
    std::function<void(const std::string& text)> showToast;

    // applyRows for a vector of models (FN_MODEL_DECLARE types): page 1 replaces, later pages append.
    template <class Model>
    void bindRows(std::vector<Model>& rows)
    {
        applyRows = [&rows](const core::Json& list, bool replace) {
            auto models = Model::arrayFromJson(list);
            if (replace)
                rows.clear();
            rows.insert(rows.end(), models.begin(), models.end());
        };
    }

private:
    NetPager(int64_t pageSize, Fetch fetch);
    void ask(int64_t page);
    void arrived(uint64_t ticket, int64_t page, bool success, const core::Json& reply);
    void updateChrome();

    int64_t m_pageSize;
    int64_t m_shortPageBelow;
    int64_t m_hideFooterBelow;
    Fetch m_fetch;
    std::shared_ptr<core::Json> m_filters;
    int64_t m_page = 1;
    uint64_t m_nextTicket = 1;
    uint64_t m_inFlight = 0; // the ticket of the request whose reply counts; 0 when none is out
    bool m_ended = false;
    size_t m_rowCount = 0;
};
