#pragma once

#include "firna/account/settings/FNTutorialInfoModel.h"
#include "firna/account/settings/FNTutorialListModel.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/FNListKit.h"

#include "platform/core/Json.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A list screen of tutorial cards (FNTutorialCard: the rounded card table) made with the list kit:
// its title over "#F6F6F6", the rows with the pull-down and load-more, one-second toasts for a
// request's problem, and a row that opens its text (of the list's detail type). A reply of fewer
// than 10 rows ends the list and fewer than 10 rows shown hide the footer (which still says the
// list has ended). Only the reply to the latest request counts: a pull-down makes the replies of
// earlier requests stale.
class FNTutorialCardList : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    // The title, the detail type a row opens (1 tutorial, 2 service description) and the rows'
    // icon (null: the cell's own).
    FNTutorialCardList(std::string title, int detailType, const char* icon);

    void viewDidLoad() override;
    // What the list asks and how its rows arrive, and what its footer calls when that is not the
    // next page; the rest of the list is the card's.
    virtual void describeList(FNListKit::Wiring& wiring) = 0;

    std::vector<FNTutorialInfoModel> ArrList;
    FNTutorialListModel model; // the last reply's
    std::shared_ptr<NetPager> m_pager;

private:
    // The card table, made on first use.
    const std::shared_ptr<ui::TableView>& tableview();

    std::string m_title;
    int m_detailType;
    const char* m_icon;
    std::shared_ptr<ui::TableView> m_tableview;
};
