/*
 * Keeps an order list to one status. The status is written into every filter that is sent and
 * checked again on every received row, so dataArray holds matching orders only, whatever the reply
 * contains.
 */
#include "firna/coach/courses/FNServiceOrderListVC.h"

#include "platform/ui/Screen.h"

#include <cmath>

void FNServiceOrderListVC::viewDidLoad()
{
    FNServiceTabBase::viewDidLoad();
    // Must follow the base call, which creates the table.
    tableview->rowHeight = ui::AutomaticDimension;
}

core::Json FNServiceOrderListVC::initialParams() const
{
    return core::Json { { "status", orderStatus() }, { "snowResortsId", "" }, { "phone", "" } };
}

core::Json FNServiceOrderListVC::filterFrom(const core::Json& object) const
{
    core::Json filter = object.is_object() ? object : core::Json::object();
    // Set last, so a status carried in by the notification's object is overwritten by this tab's
    // own.
    filter["status"] = orderStatus();
    return filter;
}

size_t FNServiceOrderListVC::takeRows(const core::Json& list, bool replace)
{
    FNServiceOrderModel received;
    received.list = FNServiceOrderInfoModel::arrayFromJson(list);
    setModel(received, replace);
    // Counts the rows held over all pages, not those just received.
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

double FNServiceOrderListVC::estimatedRowHeight() const { return std::ceil(ui::Screen::main().width * 272 / 375); }
