#pragma once

#include "firna/assist/FNCourseDetailModels.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNMoney.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
}

// "支付": confirms a course booking and creates its order ("wxPay/wxCreateOrder"). Shows the
// course, the resort, the lesson count, one line per slot and the total, with WeChat as the way
// to pay; a 200 answer completes the booking (the pay bar gives way to the completion mark and
// the way to My appointments). The pay button sends once: it stays disabled until the answer.
class FNPaymentVC : public FNBaseViewController {
public:
    // Set by the opener before the screen loads.
    std::vector<FNCourseDetailServeRoleTimeModel> dataArray; // never empty
    std::string courseTitle;
    std::string snowName;
    int64_t priceFen = 0; // one lesson, whole fen
    // Told once when the order went through.
    std::function<void()> orderCompleted;

    // "2024-01-20 09:00-10:30".
    static std::string slotLine(const FNCourseDetailServeRoleTimeModel& slot);
    static constexpr double kPageViewBaseHeight = 190; // the card with one slot line

    // For tests: whether the order went through.
    struct TestView {
        bool completed;
    };
    TestView testView() const { return { m_completed }; }

protected:
    void viewDidLoad() override;
    // The navigation bar is transparent over this screen's grey while it shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The price of every lesson; nothing when it is beyond reason or overflows (nothing is paid).
    std::optional<int64_t> totalFen() const { return FNFenTimes(priceFen, static_cast<int64_t>(dataArray.size())); }
    // The order body: the last slot's resort and course, every slot's id in order.
    core::Json orderBody() const;
    void payButtonClickEvent();
    void TouchToMyAppointment();
    void showCompleted();
    void placeAll();
    void makeCourseCard(const ui::Color& ink);
    void makeWeChatChoice(const ui::Color& ink);
    void makePayBar();
    void makeDoneView(const ui::Color& ink);
    void showOrder(const ui::Color& ink);

    std::shared_ptr<ui::View> pageView; // the card
    std::shared_ptr<ui::Label> titleLabel, snowLabe, numberLabel, priceLabel, payLabel;
    std::shared_ptr<ui::View> contentView;
    double contentHeight = 0;
    double pageViewHeight = 0;
    std::shared_ptr<ui::View> wechatSelectView;
    std::shared_ptr<ui::View> payView;
    std::shared_ptr<ui::Button> payButton;
    std::shared_ptr<ui::Button> checkButton;
    std::shared_ptr<ui::Button> completeTitle;
    bool m_completed = false;
};
