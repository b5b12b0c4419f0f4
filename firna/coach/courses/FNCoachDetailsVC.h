#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/coach/courses/FNCoachDetailsModels.h"
#include "firna/coach/courses/FNCoachDetailsTab.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace category {
class TitleBar;
class ListContainer;
}

// "教练详情": a coach's public page: the persona header, then the courses, certificates, display
// videos and evaluations in four tabs. Once the header has come, the coach's user id is posted
// as "CoachDetailPageUserUidGetSuccess" for the tabs that wait for it.
class FNCoachDetailsVC : public FNBaseViewController {
public:
    std::string userUid;

    // Asks for the coach's header again (the page asks once as it loads).
    void getCoachDetailInfo();

protected:
    void viewDidLoad() override;

private:
    void setHmodel(const FNCoachHeaderDetailModel& header);
    // The tab the pager makes for `index`.
    std::shared_ptr<FNCoachDetailsTab> tabForIndex(long index);

    FNCoachHeaderDetailModel hmodel;
    bool hasHeader = false;
    std::shared_ptr<ui::View> headerBlock;
    std::shared_ptr<ui::ImageView> userHead, userSex, userTitle;
    std::shared_ptr<ui::Label> userName, userSkill, userPhone, userIntro;
    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;
};
