#pragma once

#include "firna/assist/FNReservationListBase.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNCourseOrderModels.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

// "已取消" (type 0) or "已完成" (type 1).
class FNCancelledReservationListVC : public FNReservationListBase {
public:
    long type = 0;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    // 360 without slots, else 330 + 29 a slot.
    static double rowHeight(const FNCourseOrderInfoModel& order);

protected:
    void viewDidLoad() override;
    int64_t requestedStatus() const override { return statusType; }
    double estimatedRowHeight() const override;

private:
    int64_t statusType = ServeOrderStatusCancelled;
};
