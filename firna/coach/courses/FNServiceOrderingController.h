/*
 * Fixes the order list to one status: orderStatus supplies the value its base class both requests
 * and filters by.
 */
#pragma once

#include "firna/coach/courses/FNServiceOrderListVC.h"

#include <cstdint>
#include <memory>

// "进行中".
class FNServiceOrderingController : public FNServiceOrderListVC {
public:
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    int64_t orderStatus() const override { return FNServiceOrderStatusOngoing; }
};
