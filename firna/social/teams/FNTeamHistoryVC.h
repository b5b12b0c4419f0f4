#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/social/teams/FNTeamHistoryModel.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class NetPager;

// "历史消息": the teams the server keeps for the user, twenty to a page; a row opens that team's
// chat.
class FNTeamHistoryVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The page the next request asks for.
    int64_t page() const;

    // Pull-down (page 1) and load-more (the current page).
    void refreshData();
    void requestuserInviteTeamfindWithParam();

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    std::vector<FNTeamHistoryDataModel> ArrList;
    FNTeamHistoryModel model;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<NetPager> m_pager;
};
