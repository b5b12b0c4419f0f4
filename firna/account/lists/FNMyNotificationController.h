#pragma once

#include "firna/account/lists/FNNotificationInfoModel.h"
#include "firna/account/lists/FNNotificationListModel.h"
#include "firna/base/FNPagedListScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// "我的消息": the signed-in user's messages. A friend request is agreed or refused in its row; an
// agreed request or a friend notice opens the chat with that user. Opening the screen clears the
// icon badge; every loaded page turns the mine tab's message dot off.
class FNMyNotificationController : public FNPagedListScreen {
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
    // Answers a friend request: 1 agree, 2 refuse.
    void aggreOrRejectButtonClickEvent(const std::string& messageId, int64_t answer);
    void pushToChatViewControllerWithUserID(const std::string& userId, const std::string& name);
    void showToast(const std::string& text);

    std::vector<FNNotificationInfoModel> ArrList;
    FNNotificationListModel model; // the last page received
};
