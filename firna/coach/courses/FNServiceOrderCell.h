#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNServiceOrderModels.h"

#include <memory>

// What the three order cards share: the order's heading, number, resort, customer phone, day and
// the slot grid; each card adds its own lines.
class FNServiceOrderCell : public FNBaseViewCell {
public:
    virtual void setModel(const FNServiceOrderInfoModel& order);

    void awakeFromNib() override;
    void layoutSubviews() override;
    // The row's height at `width`: the card's design height for its order, or more when what the
    // card holds needs it (its last line 20 above the card's foot).
    double fittingHeight(double width) override;

protected:
    // The card's design height for the order shown.
    virtual double designRowHeight() const { return 0; }
    const FNServiceOrderInfoModel& order() const { return model; }
    // A captioned line of the card ("预约日期" …), its value label returned.
    std::shared_ptr<ui::Label> addLine(const std::string& identifier, const std::string& caption);
    // Lines placed below the slot grid, in order.
    std::vector<std::shared_ptr<ui::View>> m_below;

private:
    std::vector<std::pair<std::shared_ptr<ui::Label>, std::shared_ptr<ui::Label>>> m_lines;
    FNServiceOrderInfoModel model;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> codeLabel;
    std::shared_ptr<ui::Label> snowLabel;
    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<ui::Label> orderDate;
    std::shared_ptr<ui::View> timeView;
    double timeViewHeight = 44;
    // Adds one slot label to the slot grid at `frame`.
    void addTimeViewSubViews(const std::string& text, const ui::Rect& frame);
};
