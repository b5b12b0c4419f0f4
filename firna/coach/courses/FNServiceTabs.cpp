/*
 * Implements the tabs of the coach's services screen: a shared paged list, the published courses,
 * and the orders split by status. The base class owns the pager and the filter, while subclasses
 * name the path, shape the filter and store the rows. A reply's rows reach the subclass through
 * takeRows, and the total it returns goes back to the pager. The table then reads dataArray by row
 * index for cells and heights, so both lookups must use the same entry.
 */
#include "firna/coach/courses/FNServiceTabs.h"

#include "firna/coach/courses/FNPublishingServiceVC.h"
#include "firna/coach/courses/FNServiceCells.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

// --- The shared tab

void FNServiceTabBase::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    tableview = FNListChrome::makeTable(*view(), view()->bounds(), this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    tableview->estimatedRowHeight = estimatedRowHeight();

    // The first request uses the tab's own starting filter; later ones use whatever filterFrom
    // last made.
    params = initialParams();
    // Copied into a string that the fetch callback captures by value, so sending a request does
    // not go back to the tab for its path.
    const std::string path = listPath();
    m_pager = NetPager::create(20, [path](const NetPager::PageRequest& request, NetResponseHandle done) {
        NetApiManager::commonReuqestWithUrl(path, request.params(), NetRequestTypePOST, true, std::move(done));
    });
    m_pager->setFilters(params);
    m_pager->pageLoaded = [this](const core::Json& data) { takePage(data); };
    // Reports all rows held so far, not the size of the page just received. The callback reads
    // m_pager when it runs, so the member must be assigned before the first refresh.
    m_pager->applyRows = [this](const core::Json& list, bool replace) { m_pager->setRowCount(takeRows(list, replace)); };
    FNListChrome::installTable(
        *m_pager, *tableview, *view(), [this] { headerRefresh(); }, [this] { getServiceListData(); });
    // The first load starts only once the filter, the callbacks and the table are in place.
    m_pager->refresh();
    // Registered after the pager exists, because the handler uses it unchecked. A tab whose view
    // has not loaded yet does not hear filter changes.
    m_filterToken = core::NotificationCenter::defaultCenter().addObserver("filterServiceListData",
        [this](const core::Notification& notification) { filterServiceListData(notification); });
}

void FNServiceTabBase::viewDidLayoutSubviews()
{
    // The pager sets the page's frame after making it: the table fills it.
    if (tableview)
        tableview->setFrame(view()->bounds());
}

// Falls back to the first page while the view, and with it the pager, has not been loaded.
int64_t FNServiceTabBase::page() const { return m_pager ? m_pager->page() : 1; }

NetPagerFooterState FNServiceTabBase::footerState() const { return m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden; }

void FNServiceTabBase::getServiceListData() { m_pager->loadMore(); }

void FNServiceTabBase::reloadFromFirstPage()
{
    // The filter is handed over before the refresh so that the new request for page 1 already
    // carries it.
    m_pager->setFilters(params);
    m_pager->refresh();
}

void FNServiceTabBase::filterServiceListData(const core::Notification& notification)
{
    const auto* object = notification.objectAs<core::Json>();
    // A missing or non-JSON object becomes an empty one. The order tabs still add their status to
    // it, while the courses tab then lists without a filter.
    params = filterFrom(object ? *object : core::Json::object());
    reloadFromFirstPage();
}

void FNServiceTabBase::headerRefresh()
{
    // The reload is started before the notification is posted, so observers run with the request
    // already under way.
    reloadFromFirstPage();
    core::NotificationCenter::defaultCenter().post("ServiceListHeaderRefresh");
}

void FNServiceTabBase::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
}

// --- Published courses

void FNMyServiceListVC::viewDidLoad()
{
    // The base call must come first: it makes the pager that the update handler reloads through.
    FNServiceTabBase::viewDidLoad();
    // Reloads with the current params, so a course update keeps the filter in use.
    m_updateToken = core::NotificationCenter::defaultCenter().addObserver("updateSerViceListData",
        [this](const core::Notification&) { reloadFromFirstPage(); });
}

size_t FNMyServiceListVC::takeRows(const core::Json& list, bool replace)
{
    // Later pages are appended to the rows already held; only a replacing page empties the list
    // first.
    if (replace)
        dataArray.clear();
    for (auto& course : FNUserServiceInfoModel::arrayFromJson(list))
        dataArray.push_back(std::move(course));
    return dataArray.size();
}

// Proportional to the screen width and rounded up: a width of 375 gives 271.99…, so 272.
double FNMyServiceListVC::estimatedRowHeight() const { return std::ceil(0.72533 * ui::Screen::main().width); }

double FNMyServiceListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    // Computed from the course alone, without a cell. An index outside dataArray throws, since
    // at() checks the range.
    return FNMyServiceListCell::rowHeight(dataArray.at(static_cast<size_t>(path.row)));
}

std::shared_ptr<ui::TableViewCell> FNMyServiceListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNMyServiceListCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(dataArray.at(static_cast<size_t>(path.row)));
    // The course arrives as an argument and nothing is captured, so the block depends on neither
    // the tab nor the row's position.
    cell->editBlock = [](const FNUserServiceInfoModel& course) {
        auto form = std::make_shared<FNPublishingServiceVC>();
        form->type = 1;
        form->serviceId = course.itemId;
        // The navigation controller is looked up at the moment of the tap. With no visible
        // controller, or one outside a navigation stack, nothing is pushed.
        ui::ViewController* top = ui::visibleViewController();
        if (auto* navigation = top ? top->navigationController() : nullptr)
            navigation->pushViewController(form, true);
    };
    return cell;
}

// --- Orders

core::Json FNServiceOrderListVC::initialParams() const
{
    return core::Json { { "status", orderStatus() }, { "snowResortsId", "" }, { "phone", "" } };
}

core::Json FNServiceOrderListVC::filterFrom(const core::Json& object) const
{
    // Anything but a JSON object is replaced by an empty one, so that the status can be set by
    // key. Other keys are kept as they came.
    core::Json filter = object.is_object() ? object : core::Json::object();
    filter["status"] = orderStatus();
    return filter;
}

size_t FNServiceOrderListVC::takeRows(const core::Json& list, bool replace)
{
    FNServiceOrderModel received;
    // Wrapped in a page model only to pass through setModel; its pages and size stay 0 here, while
    // takePage stores the full reply.
    received.list = FNServiceOrderInfoModel::arrayFromJson(list);
    setModel(received, replace);
    return dataArray.size();
}

void FNServiceOrderListVC::setModel(const FNServiceOrderModel& page, bool replace)
{
    if (replace)
        dataArray.clear();
    for (const auto& order : page.list)
        if (order.status == orderStatus())
            dataArray.push_back(order);
}

// Multiplied before dividing, then rounded up: a width of 414 gives 300.288, so 301.
double FNServiceOrderListVC::estimatedRowHeight() const { return std::ceil(ui::Screen::main().width * 272 / 375); }

namespace {

// Shared by the three order tabs; Cell needs only a setModel that takes an order, besides what
// cellWithTableView asks of it.
template <class Cell>
std::shared_ptr<ui::TableViewCell> orderCell(ui::TableView& table, const FNServiceOrderInfoModel& order)
{
    auto cell = FNBaseViewCell::cellWithTableView<Cell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(order);
    return cell;
}

}

std::shared_ptr<ui::TableViewCell> FNServiceOrderingController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return orderCell<FNServiceOrderingCell>(table, dataArray.at(static_cast<size_t>(path.row)));
}

double FNServiceOrderingController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    // Uses the static rowHeight of the same cell class that cellForRowAtIndexPath creates; pairing
    // it with another card's would give rows the wrong height.
    return FNServiceOrderingCell::rowHeight(dataArray.at(static_cast<size_t>(path.row)));
}

std::shared_ptr<ui::TableViewCell> FNServiceCancelController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return orderCell<FNServiceCancelCell>(table, dataArray.at(static_cast<size_t>(path.row)));
}

double FNServiceCancelController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    // A cancelled order is measured by its own card's rule, as the cards add different lines.
    return FNServiceCancelCell::rowHeight(dataArray.at(static_cast<size_t>(path.row)));
}

std::shared_ptr<ui::TableViewCell> FNServiceCompleteController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return orderCell<FNServiceCompleteCell>(table, dataArray.at(static_cast<size_t>(path.row)));
}

double FNServiceCompleteController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    return FNServiceCompleteCell::rowHeight(dataArray.at(static_cast<size_t>(path.row)));
}
