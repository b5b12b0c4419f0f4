#pragma once

#include "firna/coach/courses/FNServiceOrderCell.h"

#include <memory>

// A completed order: the placing time, the amount and the customer's stars.
class FNServiceCompleteCell : public FNServiceOrderCell {
public:
    void setModel(const FNServiceOrderInfoModel& order) override;
    // 391 + 29 × ceil(n ÷ 2), or 434 without slots.
    static double rowHeight(const FNServiceOrderInfoModel& order);
    void awakeFromNib() override;

protected:
    double designRowHeight() const override { return rowHeight(order()); }

private:
    std::shared_ptr<ui::Label> createTime;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::View> starView;
    std::shared_ptr<ui::Label> reasonLabel; // the card's text area; nothing fills it
    // Adds one star picture at `index` (0 to 4).
    void addStartViewWithImage(const std::string& imageName, long index);
};
