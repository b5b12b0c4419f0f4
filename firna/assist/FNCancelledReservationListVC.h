#pragma once

#include "firna/assist/FNReservationListBase.h"
#include "firna/common/FNCourseOrderModels.h"

#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

// "已取消" (type 0) or "已完成" (type 1).
class FNCancelledReservationListVC : public FNReservationListBase {
public:
    long type = 0;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // 360 without slots, else 330 + 29 a slot.
    static double rowHeight(const FNCourseOrderInfoModel& order) { return FNReservationListBase::rowHeight(order, 360); }

protected:
    // The status is read when the list loads: a type set later changes only the cells.
    Orders orders() const override;
};
