#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <memory>

// "滑雪排行榜": leaderboards by mileage or drop, over this year, this month or today, for all
// resorts or one. Every change of the choice is posted as "updateSkingRankList" with the query
// {date, type, snowId (when chosen)}; the pages on screen load it.
class FNLeaderboardVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    int64_t date = 1;
    int64_t type = 1;
    int64_t snowId = 0;
    std::shared_ptr<ui::Label> TopTitle1, TopTitle2, TopTitle3;
    std::shared_ptr<ui::Button> SnowResortBtn, mileageBtn;
    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;

    void TouchMileageBtn(ui::Button&);
    void TouchSkiResortBtn(ui::Button&);
    void updateRankNotification();
    void selectPeriod(long index);
};
