#pragma once

#include "firna/base/FNPagedListScreen.h"
#include "firna/social/teams/FNTeamHistoryModel.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

// "历史消息": the teams the server keeps for the user, twenty to a page; a row opens that team's
// chat.
class FNTeamHistoryVC : public FNPagedListScreen {
protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Load-more (the current page).
    void requestuserInviteTeamfindWithParam();

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    std::vector<FNTeamHistoryDataModel> ArrList;
    FNTeamHistoryModel model;
};
