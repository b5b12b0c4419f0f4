/*
 * Loads a list page by page and drives the screen through optional callbacks. Both refresh and
 * loadMore go through ask, which gives the request a new ticket; the reply comes back to arrived,
 * which drops it unless that ticket is still the current one. The counter advances only when an
 * accepted page has rows, and footer and empty view are then worked out from the row count and end
 * flag.
 */
#include "firna/net/NetPager.h"

#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/WhileAlive.h"

#include <nlohmann/json.hpp>

std::shared_ptr<NetPager> NetPager::create(int64_t pageSize, Fetch fetch)
{
    // The pager must be owned by a shared_ptr, because ask calls weak_from_this; the private
    // constructor rules out std::make_shared.
    return std::shared_ptr<NetPager>(new NetPager(pageSize, std::move(fetch)));
}

NetPager::NetPager(int64_t pageSize, Fetch fetch)
    : m_pageSize(pageSize > 0 ? pageSize : 20)
    , m_shortPageBelow(m_pageSize)
    , m_hideFooterBelow(m_pageSize)
    , m_fetch(std::move(fetch))
    , m_filters(std::make_shared<core::Json>(core::Json::object()))
{
}

void NetPager::setFilters(const core::Json& filters)
{
    *m_filters = filters;
}

void NetPager::setEndRule(int64_t shortPageBelow, int64_t hideFooterBelow)
{
    m_shortPageBelow = shortPageBelow;
    m_hideFooterBelow = hideFooterBelow;
}

void NetPager::refresh()
{
    m_page = 1;
    ask(1);
}

void NetPager::loadMore()
{
    if (m_inFlight != 0)
        return;
    ask(m_page);
}

void NetPager::ask(int64_t page)
{
    uint64_t ticket = m_nextTicket++;
    m_inFlight = ticket;
    PageRequest request;
    request.page = page;
    request.size = m_pageSize;
    // The filters are copied into the body, so a later setFilters affects only later requests.
    request.paramsPtr = std::make_shared<core::Json>(core::Json { { "page", page }, { "size", m_pageSize }, { "data", *m_filters } });
    if (!m_fetch)
        return;
    m_fetch(request, core::whileAlive(weak_from_this(), [ticket, page](NetPager& self, bool success, const core::Json& reply) {
        self.arrived(ticket, page, success, reply);
    }));
}

void NetPager::arrived(uint64_t ticket, int64_t page, bool success, const core::Json& reply)
{
    if (ticket != m_inFlight)
        return; // a reply to an earlier request: it belongs to a list that is no longer shown
    m_inFlight = 0;
    if (endRefreshing)
        endRefreshing();

    if (!success) {
        std::string text = FNRequestErrorModel::failureText(reply);
        if (!text.empty() && showToast)
            showToast(text);
        // The counter stays put here and on a refusal, so the next loadMore asks for the same page
        // again.
        updateChrome();
        return;
    }
    if (NetResponseEnvelope::statusOf(reply) != 200) {
        std::string text = NetResponseEnvelope::msgOf(reply);
        if (!text.empty() && showToast)
            showToast(text);
        updateChrome();
        return;
    }

    const core::Json& data = NetResponseEnvelope::dataOf(reply);
    const core::Json& list = core::member(data, "list");
    static const core::Json emptyList = core::Json::array();
    const core::Json& rows = list.is_array() ? list : emptyList;
    if (pageLoaded)
        pageLoaded(data);
    bool first = page == 1;
    if (first) {
        m_rowCount = 0;
        m_ended = false;
    }
    if (!rows.empty()) {
        m_page = page + 1;
        m_rowCount += rows.size();
        if (applyRows)
            applyRows(rows, first);
        // With size 20 and the default rule, 20 rows on page 1 leave the list open and 5 on page 2
        // end it.
        if (static_cast<int64_t>(rows.size()) < m_shortPageBelow)
            m_ended = true;
        if (endsAtPages) {
            const int64_t pages = core::integerOf(core::member(data, "pages"), 0);
            if (pages > 0 && page >= pages)
                m_ended = true;
        }
    } else if (first) {
        // An empty page 1 still goes to applyRows so that old rows are cleared; the counter stays
        // at 1.
        if (applyRows)
            applyRows(rows, true);
    } else {
        m_ended = true;
    }
    if (reloadData)
        reloadData();
    updateChrome();
}

NetPagerFooterState NetPager::footerState() const
{
    // With a limit of 20, a list of 15 rows hides the footer even though it has ended.
    if (m_rowCount == 0 || static_cast<int64_t>(m_rowCount) < m_hideFooterBelow)
        return NetPagerFooterState::Hidden;
    return m_ended ? NetPagerFooterState::NoMoreData : NetPagerFooterState::Idle;
}

void NetPager::setRowCount(size_t count)
{
    // The page counter and end flag are left alone; only the footer and empty view follow the new
    // count.
    m_rowCount = count;
    updateChrome();
}

void NetPager::updateChrome()
{
    if (setFooterState)
        setFooterState(footerState());
    if (setNoDataViewHidden)
        setNoDataViewHidden(m_rowCount > 0);
}

core::Json NetPager::liftPageVo(const core::Json& reply)
{
    if (NetResponseEnvelope::statusOf(reply) != 200)
        return reply;
    core::Json paged = reply;
    core::Json& data = paged["data"];
    if (!data.is_object())
        data = core::Json::object();
    // A copy, so that list does not refer into the object changed below.
    const core::Json vo = core::member(data, "pageVo");
    const core::Json& list = core::member(vo, "list");
    data["list"] = list.is_array() ? list : core::Json::array();
    data["pages"] = core::member(vo, "pages");
    return paged;
}
