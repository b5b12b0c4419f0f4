#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/skiing/FNMedalListModel.h"
#include "firna/skiing/FNMedalStatusModel.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LPNoDataView;

// "我的勋章": the medals the signed-in user earned and the medal list, each with its condition;
// the switch "对外展示" in the navigation bar (offered to a user with medals) sets whether they
// are shown publicly ("userSet/getSet", "userSet/setSet").
class FNMyMedalVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // For tests: the display settings (none until they have loaded).
    struct TestView {
        const std::optional<FNMedalStatusModel>& statusModel;
    };
    TestView testView() const { return TestView { statusModel }; }

    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 90; }
    double heightForHeaderInSection(ui::TableView&, long) override { return 55; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    void viewDidLoad() override;

private:
    FNMedalListModel model;
    std::vector<FNMedalInfoModel> myList;
    std::vector<FNMedalInfoModel> medalList;
    // The display settings; none until they have loaded.
    std::optional<FNMedalStatusModel> statusModel;
    std::shared_ptr<ui::View> rightView;
    std::shared_ptr<ui::Switch> statusSw;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<LPNoDataView> noDataView;

    void getUserMedalList();
    void getMedalShowStatus();
    void setModel(const FNMedalListModel& model);
    void setStatusModel(const FNMedalStatusModel& model);
    void switchChange(ui::Switch& sender);

    void showToast(const std::string& text);
};
