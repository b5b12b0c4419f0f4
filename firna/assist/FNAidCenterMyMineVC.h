#pragma once

#include "firna/base/FNBaseViewController.h"

#include "platform/core/Model.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

#include <cstdint>
#include <memory>

namespace net {
class HttpClient;
}
namespace web {
class WebView;
}

// The user's order totals ("serveOrder/countUserOrder"): an amount in fen and two course counts.
struct FNCountOrderModel {
    int64_t amount = 0;
    int64_t courseTotal = 0;
    int64_t dayTotal = 0;
    FN_MODEL_DECLARE(FNCountOrderModel)
};

// The two preference switches as the server keeps them ("user/getUserGpsData"): 0 off, any other
// value on.
struct FNCoachPreferSetModel {
    int64_t subscribe = 0;
    int64_t course = 0;
    FN_MODEL_DECLARE(FNCoachPreferSetModel)
};

// The centre's "我的": the order totals, asked once while the page lives, and the rows to the
// preference settings and to My appointments.
class FNAidCenterMyMineVC : public FNBaseViewController {
public:
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::Label> allCourseLabel;
    std::shared_ptr<ui::Label> currentCourseLabel;
    FNCountOrderModel model;

    void getCountUserOrderInfo();
    void setModel(const FNCountOrderModel& counts);
    void TouchToPreferenceSetting(ui::Button& sender);
    void TouchToMyAppointment(ui::Button& sender);

protected:
    void viewDidLoad() override;
};

// "偏好设置": the subscription and course switches. Their state is the server's, read on every
// appearance; a change names the switch ("type" 1 or 2) and the server flips it. Turning the
// subscription on opens its description instead, where the user agrees first. A refused or failed
// change puts the switch back.
class FNPreferenceSettingVC : public FNBaseViewController {
public:
    std::shared_ptr<ui::Switch> SubscriptionSwitch;
    std::shared_ptr<ui::Switch> courseSwitch;
    FNCoachPreferSetModel model;

    void getSwitchStatus();
    void switchChange(ui::Switch& sender);
    void subscriptionValueChangedEvent();
    void courseSwitchStatusChangeEvent(ui::Switch& sender);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Sends the toggle of switch `type`; a refusal or failure sets `toggled` back to `before`.
    void sendToggle(int64_t type, ui::Switch& toggled, bool before);
};

// "订阅说明": the subscription mode's web page, an agree box and the confirm button, which sends
// "serveRole/setStatus" once the box is ticked and closes the screen when the server accepts.
class FNSubscriptionDescriptionVC : public FNBaseViewController {
public:
    std::shared_ptr<web::WebView> webView;
    std::shared_ptr<ui::Button> aggrementButton;
    std::shared_ptr<ui::Button> orderModelDescription;
    std::shared_ptr<ui::Button> orderButtom;
    std::shared_ptr<ui::View> orderBottomView;

    void getAggrementRuleInfo();
    void agreementButtonClickEvent(ui::Button& sender);
    void orderButtonClickEvent(ui::Button& sender);
    void confirmOrderRule();

    // Whether the page at `address` may be shown: under the app server's own root, or an https
    // address on a host the setting FIRNA_AGREEMENT_HOSTS names (comma-separated host names).
    static bool pageAllowed(const std::string& address);

protected:
    void viewDidLoad() override;

private:
    void updateOrderButton();
    std::shared_ptr<net::HttpClient> m_pageClient;
};
