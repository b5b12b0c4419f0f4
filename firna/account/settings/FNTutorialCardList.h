#pragma once

#include "firna/account/settings/FNTutorialInfoModel.h"
#include "firna/account/settings/FNTutorialListModel.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/net/ApiPaths.h"

#include "platform/core/Json.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A list screen of tutorial cards (FNTutorialCard: the rounded card table with its pull-down and
// load-more): its title over "#F6F6F6", the rows, one-second toasts for a request's problem, and a
// row that opens its text (of the list's detail type). Only the reply to the latest request
// counts: a pull-down makes the replies of earlier requests stale.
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
    // The pull-down (also the first load) and the load-more footer.
    virtual void refresh() = 0;
    virtual void loadMore() = 0;
    // Asks `path` with `params`; if this is still the latest request when the reply comes, both
    // refresh controls end and a good reply's list goes to `arrived` with `requestedPage`.
    void ask(const ApiPath& path, const core::Json& params, int64_t requestedPage);
    virtual void arrived(const FNTutorialListModel& list, int64_t requestedPage) = 0;
    // After a reply: the card as `received` rows leave it.
    void showRows(size_t received);

    std::vector<FNTutorialInfoModel> ArrList;
    FNTutorialListModel model; // the last reply's

private:
    // The card table, made on first use.
    const std::shared_ptr<ui::TableView>& tableview();
    void showToast(const std::string& text);

    std::string m_title;
    int m_detailType;
    const char* m_icon;
    std::shared_ptr<ui::TableView> m_tableview;
    uint64_t m_latestRequest = 0;
};
