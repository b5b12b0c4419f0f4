#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/skiing/FNSkiingRankModel.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

// One leaderboard page: the top three in a header, the rest in a table, and the user's own
// place. It loads "userSkiingRecord/top" for its query and follows "updateSkingRankList" while
// it is on screen. The own place is found by the user's id; a user not on the board shows "--".
class FNLeaderboardListVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(listArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override { table.deselectRowAtIndexPath(path, true); }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    core::Json params;
    int64_t type = 1;
    FNSkiingRankModel model;
    std::vector<FNSkiingRankInfoModel> dataArray, listArray;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<ui::View> ListView;
    std::shared_ptr<ui::ImageView> userIconOne, userIconTwo, userIconThree, currentUserIcon;
    std::shared_ptr<ui::Label> userNameOne, userKmOne, userNameTwo, userKmTwo, userNameThree, userKmThree;
    std::shared_ptr<ui::Label> currentUserName, currentKm, currentRankLabel;

    void getSnowRankList();
    void setModel(const FNSkiingRankModel& board);
    void refreshHeaderView();
    void updateSkingRankList(const core::Notification& notification);

    std::string valueText(const FNSkiingRankInfoModel& row) const;
    core::ObserverToken m_observer;
    uint64_t m_ticket = 0;
};
