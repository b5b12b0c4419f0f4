#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/skiing/FNUserSkiingRecordModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <vector>

class NetPager;

// "里程日记": the signed-in user's ski sessions twenty to a page, searched by resort name; a row's
// detail button opens the session's trajectory; the bar button opens the lit snow fields.
class FNMileageDiaryVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate, public ui::TextFieldDelegate {
public:
    // For tests: the page number the next request asks for.
    struct TestView {
        int64_t nextPage;
    };
    TestView testView() const { return TestView { page() }; }

    void viewDidLoad() override;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 160; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    void refreshData();
    void requestuserSkiingRecordListWithParam();
    void TouchrightBarButton();
    // The page number the next request asks for.
    int64_t page() const;

    std::vector<FNUserSkiingRecordDataModel> ArrList;
    FNUserSkiingRecordModel model;
    std::shared_ptr<ui::TextField> searchField;
    std::shared_ptr<ui::Button> searchButton;
    std::shared_ptr<ui::TableView> tableview;

    void loadCustomViews();
    // The search text at the moment of a request: the `data` of its body.
    void takeSearchText();
    std::shared_ptr<NetPager> m_pager;
};
