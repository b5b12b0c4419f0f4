#pragma once

#include "firna/account/lists/FNMaintenanceInfoModel.h"
#include "firna/account/lists/FNMaintenanceListModel.h"
#include "firna/base/FNPagedListScreen.h"

#include <memory>
#include <string>
#include <vector>

// "历史维保记录": the user's maintenance requests in the order the server returns them.
class FNMaintenanceListController : public FNPagedListScreen {
public:
    // For tests: the rows shown.
    struct TestView {
        const std::vector<FNMaintenanceInfoModel>& ArrList;
    };
    TestView testView() const { return { ArrList }; }

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    std::vector<FNMaintenanceInfoModel> ArrList;
    FNMaintenanceListModel model; // the last page received
};
