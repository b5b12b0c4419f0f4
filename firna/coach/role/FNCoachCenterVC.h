#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNCoachCenterInfoModel.h"
#include "firna/coach/role/FNUserCertificateModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <memory>

// The centre of an approved coach (`type` 1, "教练中心") or ski talent (`type` 2, "助滑中心"): the
// persona header from "userPersonaInfo/getUserPersonaInfo" (asked at load and on every
// "updateUserPersonaUI") and the role's rows. A tap on the avatar opens the persona data screen
// with this centre's record.
class FNCoachCenterVC : public FNBaseViewController {
public:
    int64_t type = 0;

    // For tests: the centre's persona record.
    struct TestView {
        const FNCoachCenterInfoModel& model;
    };
    TestView testView() const { return { *model }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void requestUserPersonaInfo();
    void TouchListRowButton(ui::Button& sender);
    void TouchTheContentPostButton(ui::Button&);
    void TouchToPersonal();
    void fillHeader();

    std::shared_ptr<FNCoachCenterInfoModel> model = std::make_shared<FNCoachCenterInfoModel>();
    std::shared_ptr<ui::ImageView> userHeadImage;
    std::shared_ptr<ui::ImageView> badgeImage;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::ImageView> sexImage;
    std::shared_ptr<ui::Label> skillLabel;
    std::shared_ptr<ui::Label> signatureLabel;
    std::shared_ptr<ui::View> coachRows; // certificates, videos, services, wallet
    std::shared_ptr<ui::View> talentRows; // certificates, videos, service posts
    core::ObserverToken m_updated;
};
