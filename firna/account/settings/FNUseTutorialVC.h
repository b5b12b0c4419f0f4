#pragma once

#include "firna/account/settings/FNTutorialInfoModel.h"
#include "firna/account/settings/FNTutorialListModel.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

// "使用教程": the usage tutorials, 20 to a page ("useTutorial/find"), in one rounded card. A reply
// of fewer than 10 rows ends the list. A row opens the tutorial's text (detail type 1).
class FNUseTutorialVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // For tests: the rows shown and the next page to ask for.
    struct TestView {
        const std::vector<FNTutorialInfoModel>& ArrList;
        int64_t page;
    };
    TestView testView() const { return { ArrList, page }; }

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    // The card table, made on first use.
    const std::shared_ptr<ui::TableView>& tableview();
    // Asks for the page of the counter.
    void getUseTutorialList();
    // Applies a page that answered the request for `requestedPage`.
    void setModel(const FNTutorialListModel& newModel, int64_t requestedPage);
    void showToast(const std::string& text);

    // The next page to ask for.
    int64_t page = 1;
    std::vector<FNTutorialInfoModel> ArrList;
    FNTutorialListModel model;
    std::shared_ptr<ui::TableView> m_tableview;
    // Every request gets a number; only the reply to the latest one counts (a pull-down makes the
    // replies of earlier requests stale).
    uint64_t m_latestRequest = 0;
};
