#pragma once

#include "firna/assist/FNReservationListBase.h"
#include "firna/common/FNCourseOrderModels.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

// "预约中": the booked orders; reloads page 1 when an order was cancelled or completed.
class FNInReservationListVC : public FNReservationListBase {
public:
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // 400 without slots, else 370 + 29 a slot.
    static double rowHeight(const FNCourseOrderInfoModel& order) { return FNReservationListBase::rowHeight(order, 400); }

protected:
    void viewDidLoad() override;
    Orders orders() const override;

private:
    core::ObserverToken m_changed;
};
