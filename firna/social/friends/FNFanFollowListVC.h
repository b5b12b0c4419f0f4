#pragma once

#include "firna/base/FNPagedListScreen.h"
#include "firna/social/friends/FNFollowListModel.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A user's fans ("%@的粉丝", `type` 1) or follows ("%@的关注", any other type), twenty to a page
// from "userPublicity/findList"; an empty `userUid` means the signed-in user. It only lists: the
// row buttons show "已关注" and do nothing.
class FNFanFollowListVC : public FNPagedListScreen {
public:
    void setType(int64_t value) { type = value; }
    void setName(std::string value) { name = std::move(value); }
    void setUserUid(std::string value) { userUid = std::move(value); }

    std::string userUid;
    std::string name;
    int64_t type = 0;

protected:
    void viewDidLoad() override;

private:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }

    FNFollowListModel model;
    std::vector<FNFollowInfoModel> dataArray;
};
