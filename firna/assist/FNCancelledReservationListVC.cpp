/*
 * Supplies the shared reservation list with what differs here: the order status to load, chosen by
 * type, the row height of an order without slots, and cells told their type through a callback.
 */
#include "firna/assist/FNCancelledReservationListVC.h"

#include "firna/assist/FNCancelledReservationListCell.h"
#include "firna/common/ScreenScaling.h"

FNReservationListBase::Orders FNCancelledReservationListVC::orders() const
{
    return { type == 1 ? ServeOrderStatusCompleted : ServeOrderStatusCancelled, rowHeight({}), FNScaledLength(346) };
}

std::shared_ptr<ui::TableViewCell> FNCancelledReservationListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return orderCell<FNCancelledReservationListCell>(table, path, [this](FNCancelledReservationListCell& cell) { cell.setType(type); });
}
