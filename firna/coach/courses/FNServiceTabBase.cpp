/*
 * Runs the paged list that the tabs share. viewDidLoad builds the table and wires a pager to it:
 * the pager fetches through the coach client and passes replies to the subclass's takePage and
 * takeRows. Filter changes and pull-downs both end in reloadFromFirstPage, which needs the pager
 * to exist.
 */
#include "firna/coach/courses/FNServiceTabBase.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"

#include <string>

void FNServiceTabBase::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    tableview->estimatedRowHeight = estimatedRowHeight();

    // A preset filter also passes through filterFrom, so the subclass can impose its own keys on
    // it as on a notified one.
    params = m_startFilter ? filterFrom(*m_startFilter) : initialParams();
    const ApiPath path = listPath();
    FNListKit::Wiring wiring;
    wiring.fetch = [path](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().coach.send(path, request.params(), std::move(done));
    };
    wiring.filters = params;
    wiring.pageLoaded = [this](const core::Json& data) { takePage(data); };
    // The pager is told the total number of rows kept, which may be smaller than the number
    // received when the subclass drops some.
    wiring.applyRows = [this](const core::Json& list, bool replace) { m_pager->setRowCount(takeRows(list, replace)); };
    wiring.pullDown = [this] { headerRefresh(); };
    wiring.loadMore = [this] { getServiceListData(); };
    m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
    // Comes after the assignment because the applyRows callback reaches the pager through m_pager.
    m_pager->refresh();
    // Registered last, since the handler uses m_pager without a null check.
    m_filterToken = core::NotificationCenter::defaultCenter().addObserver("filterServiceListData",
        [this](const core::Notification& notification) { filterServiceListData(notification); });
}

void FNServiceTabBase::viewDidLayoutSubviews()
{
    // The pager sets the page's frame after making it: the table fills it.
    if (tableview)
        tableview->setFrame(view()->bounds());
}

FNServiceTabBase::TestView FNServiceTabBase::testView() const
{
    return { params, m_pager ? m_pager->page() : 1, m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden };
}

void FNServiceTabBase::getServiceListData() { m_pager->loadMore(); }

void FNServiceTabBase::reloadFromFirstPage()
{
    m_pager->setFilters(params);
    m_pager->refresh();
}

void FNServiceTabBase::filterServiceListData(const core::Notification& notification)
{
    const auto* object = notification.objectAs<core::Json>();
    // A notification without a JSON object counts as an empty filter.
    params = filterFrom(object ? *object : core::Json::object());
    reloadFromFirstPage();
}

void FNServiceTabBase::headerRefresh()
{
    reloadFromFirstPage();
    core::NotificationCenter::defaultCenter().post("ServiceListHeaderRefresh");
}

void FNServiceTabBase::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
}
