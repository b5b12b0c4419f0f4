#pragma once

#include "firna/social/friends/FNFollowListModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class NetPager;

// The follows panel "我的关注(%@)" (the server's `total` when a page brings rows): the users the
// signed-in user follows, twenty to a page. A row's button unfollows and follows again
// ("userPublicity/publicity"); the server's `msg` shows in a message box and the row stays. A
// refused or failed request turns the button back.
class FNFocusListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static std::shared_ptr<FNFocusListView> initWithFrame(ui::Rect frame);
    explicit FNFocusListView(ui::Rect frame);

    // For tests: the users whose button says "关注" (the rest show as followed).
    struct TestView {
        const std::set<std::string>& unfollowed;
    };
    TestView testView() const { return { m_unfollowed }; }

private:
    // Whether the panel shows the user as followed (true until a switch succeeded or is pending).
    bool isFollowing(const std::string& publicityUid) const { return !m_unfollowed.count(publicityUid); }
    int64_t page() const;
    void refreshData();
    void loadMore();
    void requestuserPublicityWithPublicityUid(const std::string& publicityUid);

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }

    void build();
    FNFollowListModel model;
    std::vector<FNFollowInfoModel> dataArray;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Label> titleLabel;
    void flip(const std::string& publicityUid);
    std::shared_ptr<NetPager> m_pager;
    std::set<std::string> m_unfollowed; // rows whose button says "关注"
};
