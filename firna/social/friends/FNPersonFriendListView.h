#pragma once

#include "firna/net/ApiPaths.h"
#include "firna/social/friends/FNFriendsModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NetPager;

// The friends panel "我的好友(%ld)" (the server's `total` after every successful page): the
// signed-in user's friends, twenty to a page, with "添加好友" and, per row, private message,
// block and delete. It loads page 1 when made. Blocking and deleting are its own (the server's
// `msg` in a message box, then page 1 again); adding and writing to a friend are its host's,
// through `addFriends` and `sixinClickEvent`.
class FNPersonFriendListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static std::shared_ptr<FNPersonFriendListView> initWithFrame(ui::Rect frame);
    explicit FNPersonFriendListView(ui::Rect frame);

    std::function<void()> addFriends;
    std::function<void(const FNFriendInfoModel&)> sixinClickEvent;

private:
    int64_t page() const;
    void refreshData();
    void loadMore();
    void requestuserFriendblockWithFriendUid(const std::string& friendUid);
    void requestuserFriendDeletedWithFriendUid(const std::string& friendUid);

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }

    void build();
    FNFriendsModel model;
    std::vector<FNFriendInfoModel> dataArray;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> addButton;
    // Block and delete: the request, then the message box and page 1, or a toast.
    void friendRequest(const ApiPath& path, const std::string& friendUid, bool viaMainQueue);
    std::shared_ptr<NetPager> m_pager;
};
