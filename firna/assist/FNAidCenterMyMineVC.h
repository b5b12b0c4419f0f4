#pragma once

#include "firna/assist/FNAidCenterModels.h"
#include "firna/base/FNBaseViewController.h"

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

// The centre's "我的": the order totals, asked once while the page lives, and the rows to the
// preference settings and to My appointments.
class FNAidCenterMyMineVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    void getCountUserOrderInfo();
    void setModel(const FNCountOrderModel& counts);
    void TouchToPreferenceSetting(ui::Button& sender);
    void TouchToMyAppointment(ui::Button& sender);

    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::Label> allCourseLabel;
    std::shared_ptr<ui::Label> currentCourseLabel;
    FNCountOrderModel model;
};
