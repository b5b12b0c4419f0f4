#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "firna/social/friends/FNFriendInfoModel.h"
#include "firna/social/friends/FNFriendsModel.h"

#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NetPager;
enum class NetPagerFooterState;
namespace ui {
class Button;
class Label;
}

// "选择共创好友": a bottom sheet over the key window in which the user picks friends as a post's
// co-creators from their friend list ("userFriend/find", twenty a page). The friends chosen before
// show selected; "确定" hands back the selection in the order it was made, "取消" or a tap on the
// mask closes without an answer. The pre-selection is applied once, to the first rows loaded:
// later pages and pull-downs mark their rows from the working selection, so a choice made in the
// sheet is never undone by a page arriving.
class FNSelectFriendView : public FNBasePopupView, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using Block = std::function<void(const std::vector<FNFriendInfoModel>& selection)>;
    // The title is not shown; `click` hears the selection.
    static std::shared_ptr<FNSelectFriendView> initTitle(const std::string& title, Block click);
    ~FNSelectFriendView() override;

    // The friends chosen before, shown selected.
    void setSelectDataArray(const std::vector<FNFriendInfoModel>& friends);

    // For tests: the selections and the friends loaded, which the rows show only in part.
    struct TestView {
        const std::vector<FNFriendInfoModel>& selectArray;
        const std::vector<FNFriendInfoModel>& dataArray;
        int64_t page; // the page to ask next
        NetPagerFooterState footerState;
    };
    TestView testView() const { return { selectArray, dataArray, page(), footerState() }; }

private:
    int64_t page() const;
    NetPagerFooterState footerState() const;
    void requestFriends(); // page 1 (pull-down)
    void loadMoreFriends(); // the next page
    void confirm();
    // A toggle turned on or off.
    void toggled(const FNFriendInfoModel& friendInfo, bool selected);

    void setAlertView() override;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void updateCounter();

    Block block;
    std::vector<FNFriendInfoModel> selectDataArray; // the pre-selection
    std::vector<FNFriendInfoModel> selectArray; // the working selection
    std::vector<FNFriendInfoModel> dataArray; // every friend loaded, in server order
    FNFriendsModel model;
    std::shared_ptr<ui::Label> titleSubLabel;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<ui::Button> cancelButton, confirmButton;
    std::shared_ptr<NetPager> m_pager;
    bool m_preselectionApplied = false;
};
