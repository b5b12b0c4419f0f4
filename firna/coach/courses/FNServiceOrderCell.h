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

protected:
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
