#pragma once

#include "firna/coach/courses/FNServiceOrderCell.h"

#include "platform/ui/Button.h"

#include <memory>

// An order in progress: the placing time and the amount; a contact button without an action.
class FNServiceOrderingCell : public FNServiceOrderCell {
public:
    void setModel(const FNServiceOrderInfoModel& order) override;
    // 331 + 29 × ceil(n ÷ 2), or 274 without slots.
    static double rowHeight(const FNServiceOrderInfoModel& order);
    void awakeFromNib() override;

protected:
    double designRowHeight() const override { return rowHeight(order()); }

private:
    std::shared_ptr<ui::Label> cancelLabel; // the placing time
    std::shared_ptr<ui::Label> amountLabel;
    std::shared_ptr<ui::Button> contactButton;
    void contactButtonClickEvent(ui::Button& sender);
};
