#pragma once

#include "firna/account/lists/FNMaintenanceInfoModel.h"
#include "firna/account/lists/FNMaintenanceListModel.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetPager;

// "历史维保记录": the user's maintenance requests in the order the server returns them.
class FNMaintenanceListController : public FNBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    // For tests: the rows shown.
    struct TestView {
        const std::vector<FNMaintenanceInfoModel>& ArrList;
    };
    TestView testView() const { return { ArrList }; }

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    // The next page to ask for.
    int64_t page() const;
    // Asks the page of the current counter.
    void getDataList();
    void setModel(const FNMaintenanceListModel& newModel);
    void showToast(const std::string& text);

    std::shared_ptr<ui::TableView> tableview;
    std::vector<FNMaintenanceInfoModel> ArrList;
    FNMaintenanceListModel model;
    std::shared_ptr<NetPager> m_pager;
};
