/*
 * Supplies the base list with the booked status and its sizes, builds the cells and reloads after
 * a cancellation notification.
 */
#include "firna/assist/FNInReservationListVC.h"

#include "firna/assist/FNInReservationListCell.h"
#include "firna/common/ScreenScaling.h"

void FNInReservationListVC::viewDidLoad()
{
    FNReservationListBase::viewDidLoad();
    m_changed = core::NotificationCenter::defaultCenter().addObserver("FNCancelServiceCancelledSuccess",
        [this](const core::Notification&) { refreshData(); });
}

// rowHeight({}) measures a default order without slots, which takes the 400 branch.
FNReservationListBase::Orders FNInReservationListVC::orders() const { return { ServeOrderStatusBooked, rowHeight({}), FNScaledLength(372) }; }

std::shared_ptr<ui::TableViewCell> FNInReservationListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return orderCell<FNInReservationListCell>(table, path);
}
