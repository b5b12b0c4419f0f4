#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNServiceOrderModels.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include "platform/ui/Button.h"

#include <functional>
#include <memory>

// A published course: title, days, price, resort chips, the slot grid and an edit button.
class FNMyServiceListCell : public FNBaseViewCell {
public:
    FNUserServiceInfoModel model;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> dateLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::View> snowView; // the resort chips
    std::shared_ptr<ui::View> timeView; // the slot grid
    std::shared_ptr<ui::Button> editButton;
    std::function<void(const FNUserServiceInfoModel&)> editBlock;

    void setModel(const FNUserServiceInfoModel& course);
    // The days: "start-end" when both are known, else whichever is.
    static std::string dayText(const std::string& start, const std::string& end);
    // 257 + 29 × ceil(n ÷ 2) for n slots, 286 without any.
    static double rowHeight(const FNUserServiceInfoModel& course);

    void awakeFromNib() override;
    void layoutSubviews() override;
};

// What the three order cards share: the order's heading, number, resort, customer phone, day and
// the slot grid; each card adds its own lines.
class FNServiceOrderCell : public FNBaseViewCell {
public:
    FNServiceOrderInfoModel model;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> codeLabel;
    std::shared_ptr<ui::Label> snowLabel;
    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<ui::Label> orderDate;
    std::shared_ptr<ui::View> timeView;
    double timeViewHeight = 44;

    virtual void setModel(const FNServiceOrderInfoModel& order);
    // Adds one slot label to the slot grid at `frame`.
    void addTimeViewSubViews(const std::string& text, const ui::Rect& frame);

    void awakeFromNib() override;
    void layoutSubviews() override;

protected:
    // A captioned line of the card ("预约日期" …), its value label returned.
    std::shared_ptr<ui::Label> addLine(const std::string& identifier, const std::string& caption);
    // Lines placed below the slot grid, in order.
    std::vector<std::shared_ptr<ui::View>> m_below;

private:
    std::vector<std::pair<std::shared_ptr<ui::Label>, std::shared_ptr<ui::Label>>> m_lines;
};

// An order in progress: the placing time and the amount; a contact button without an action.
class FNServiceOrderingCell : public FNServiceOrderCell {
public:
    std::shared_ptr<ui::Label> cancelLabel; // the placing time
    std::shared_ptr<ui::Label> amountLabel;
    std::shared_ptr<ui::Button> contactButton;
    void setModel(const FNServiceOrderInfoModel& order) override;
    void contactButtonClickEvent(ui::Button& sender);
    // 331 + 29 × ceil(n ÷ 2), or 274 without slots.
    static double rowHeight(const FNServiceOrderInfoModel& order);
    void awakeFromNib() override;
};

// A cancelled order: the cancellation time and reason.
class FNServiceCancelCell : public FNServiceOrderCell {
public:
    std::shared_ptr<ui::Label> cancelLabel;
    std::shared_ptr<ui::Label> reasonLabel;
    void setModel(const FNServiceOrderInfoModel& order) override;
    // 359 + 29 × ceil(n ÷ 2), or 402 without slots.
    static double rowHeight(const FNServiceOrderInfoModel& order);
    void awakeFromNib() override;
};

// A completed order: the placing time, the amount and the customer's stars.
class FNServiceCompleteCell : public FNServiceOrderCell {
public:
    std::shared_ptr<ui::Label> createTime;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::View> starView;
    std::shared_ptr<ui::Label> reasonLabel; // the card's text area; nothing fills it
    void setModel(const FNServiceOrderInfoModel& order) override;
    // Adds one star picture at `index` (0 to 4).
    void addStartViewWithImage(const std::string& imageName, long index);
    // 391 + 29 × ceil(n ÷ 2), or 434 without slots.
    static double rowHeight(const FNServiceOrderInfoModel& order);
    void awakeFromNib() override;
};
