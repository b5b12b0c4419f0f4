#pragma once

#include "firna/base/FNPagedListScreen.h"
#include "firna/social/friends/FNMaskListModel.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// "拉黑列表": the friends the signed-in user has blocked ("userFriend/find" with `block` 1),
// twenty to a page; a row's "取消拉黑" unblocks ("userFriend/block"), shows the server's `msg`
// in a message box centred on the screen and reloads from page 1.
class FNMaskListVC : public FNPagedListScreen {
protected:
    void viewDidLoad() override;

private:
    void requestuserFriendblockWithFriendUid(const std::string& friendUid);

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }

    FNMaskListModel model;
    std::vector<FNMaskInfoModel> ArrList;
};
