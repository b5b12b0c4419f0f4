#pragma once

#include "firna/coach/courses/FNServiceOrderCell.h"

#include <memory>

// A cancelled order: the cancellation time and reason.
class FNServiceCancelCell : public FNServiceOrderCell {
public:
    void setModel(const FNServiceOrderInfoModel& order) override;
    // 359 + 29 × ceil(n ÷ 2), or 402 without slots.
    static double rowHeight(const FNServiceOrderInfoModel& order);
    void awakeFromNib() override;

protected:
    double designRowHeight() const override { return rowHeight(order()); }

private:
    std::shared_ptr<ui::Label> cancelLabel;
    std::shared_ptr<ui::Label> reasonLabel;
};
