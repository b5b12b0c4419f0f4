/*
 * Runs a paged table of orders for subclasses, which supply the status and the heights through
 * orders() and choose the cells. viewDidLoad builds the table, wires the pager and asks for the
 * first page; loaded rows land in ArrList, from which the row heights are worked out.
 */
#include "firna/assist/FNReservationListBase.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <nlohmann/json.hpp>

void FNReservationListBase::viewDidLoad()
{
    FNPagedListScreen::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    tableview->rowHeight = ui::AutomaticDimension;
    // The status is read once here and goes into the pager's filters, so a later change in what
    // orders() returns doesn't reach the requests by itself.
    const Orders shown = orders();
    tableview->estimatedRowHeight = shown.estimatedRowHeight;
    FNListKit::Wiring wiring;
    wiring.pageSize = 10;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().coach.serveOrderUserList(request.params(), std::move(done));
    };
    wiring.filters = core::Json { { "status", shown.status } };
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    wiring.pageLoaded = [this](const core::Json& data) { model = FNCourseOrderListModel::fromJson(data); };
    wiring.pullDown = [this] { refreshData(); };
    wiring.loadMore = [this] { loadMore(); };
    loadList(std::move(wiring));
    m_pager->refresh();
}

void FNReservationListBase::viewDidLayoutSubviews()
{
    FNPagedListScreen::viewDidLayoutSubviews();
    // Skipped while there is no table yet.
    if (tableview)
        tableview->setFrame(view()->bounds());
}

FNReservationListBase::TestView FNReservationListBase::testView() const
{
    return { ArrList, page(), m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden };
}

double FNReservationListBase::rowHeight(const FNCourseOrderInfoModel& order, double slotless)
{
    const auto slots = static_cast<double>(order.serveOrderDetailList.size());
    // With a slotless height of 200, one slot gives 199 and three give 257.
    return slots == 0 ? slotless : slotless - 30 + 29 * slots;
}
