#pragma once

#include "firna/app/FNBaseViewController.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include <memory>

// "课程详情": a course's details and booking. This first form loads the course's bookable days
// ("serveRole/findOneDetail") and shows its resorts; the booking comes with the ski-assist work.
class FNCourseDetailsVC : public FNBaseViewController {
public:
    void setSModel(const FNUserServiceInfoModel& course) { sModel = course; }
    FNUserServiceInfoModel sModel;
    std::shared_ptr<ui::View> snowView; // the resort chips

protected:
    void viewDidLoad() override;
};
