#pragma once

#include "firna/account/lists/FNNotificationInfoModel.h"
#include "firna/account/lists/FNNotificationListModel.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetPager;

// "我的消息": the signed-in user's messages. A friend request is agreed or refused in its row; an
// agreed request or a friend notice opens the chat with that user. Opening the screen clears the
// icon badge; every loaded page turns the mine tab's message dot off.
class FNMyNotificationController : public FNBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    // For tests: the rows shown and the next page to ask for.
    struct TestView {
        const std::vector<FNNotificationInfoModel>& ArrList;
        int64_t page;
    };
    TestView testView() const { return { ArrList, page() }; }

    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 120; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;

private:
    // The next page to ask for.
    int64_t page() const;
    // Asks the page of the current counter.
    void getListData();
    // Answers a friend request: 1 agree, 2 refuse.
    void aggreOrRejectButtonClickEvent(const std::string& messageId, int64_t answer);
    void pushToChatViewControllerWithUserID(const std::string& userId, const std::string& name);
    void setModel(const FNNotificationListModel& newModel);
    void showToast(const std::string& text);

    std::shared_ptr<ui::TableView> tableview;
    std::vector<FNNotificationInfoModel> ArrList;
    FNNotificationListModel model;
    std::shared_ptr<NetPager> m_pager;
};
