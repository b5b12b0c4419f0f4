#pragma once

#include "firna/account/settings/FNTutorialInfoModel.h"
#include "firna/account/settings/FNTutorialListModel.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

// "服务说明": the service descriptions, the whole list in one reply ("serveExplain/find"), in one
// rounded card; pull-down and load-more both ask for it again and every reply replaces the rows.
// A row opens the description's text (detail type 2).
class FNServiceDescriptionVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // For tests: the rows shown.
    struct TestView {
        const std::vector<FNTutorialInfoModel>& ArrList;
    };
    TestView testView() const { return { ArrList }; }

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    const std::shared_ptr<ui::TableView>& tableview();
    void getEmploySerViceList();
    void setModel(const FNTutorialListModel& newModel);
    void showToast(const std::string& text);

    std::vector<FNTutorialInfoModel> ArrList;
    FNTutorialListModel model;
    std::shared_ptr<ui::TableView> m_tableview;
    uint64_t m_latestRequest = 0; // only the reply to the latest request counts
};
