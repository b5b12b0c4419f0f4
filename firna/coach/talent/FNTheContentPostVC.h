#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/base/FNPagedListScreen.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <vector>

class NetPager;
enum class NetPagerFooterState;

// "我发布的内容": the talent's own service posts, twenty a page; a post is deleted at once from
// its cell; the add button opens the composer; "addNewTeachingList" reloads from page 1.
class FNTheContentPostVC : public FNPagedListScreen {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 330; }

protected:
    void viewDidLoad() override;

private:
    void addNewTeachingList();
    void deletePost(int64_t itemId);
    void TouchSave(ui::Button& sender);

    std::vector<FNExpertInfoModel> ArrList;
    FNExpertListModel model;
    std::shared_ptr<ui::Button> addButton;
};
