#pragma once

#include "firna/circle/FNCommentArray.h"
#include "firna/common/FNCircleOneModel.h"
#include "firna/common/widgets/FNBasePopupView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The comment sheet of a video post: a full-width card 0.65 of the screen high with rounded top
// corners over a light mask, listing the post's threaded comments with an input bar that rides
// above the keyboard. It sends comments and replies, likes comments and, through the long-press
// menu of the post's or the comment's author, replies and deletes. A comment sent or deleted calls
// `newCommentSendSuccess`, also when the reply comes after the sheet has closed. Closing (the
// close button, the mask, an avatar) calls the close block and slides the sheet away.
//
// The reply target follows the user's last choice; the busy flag guards only comment likes, so
// a pending reply choice never blocks them. A send that fails keeps the typed text.
class FNCommentListView : public FNBasePopupView, public ui::TableViewDataSource, public ui::TableViewDelegate, public ui::TextFieldDelegate {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNCommentListView> initTitle(const core::Json& title, Block click);
    ~FNCommentListView() override;

    std::function<void()> newCommentSendSuccess;

    void setModel(const FNCircleOneModel& post);
    // The comment field takes the keyboard.
    void editComment() { commentTF->becomeFirstResponder(); }
    // The close button, the mask and an avatar: the close block, then away.
    void close();
    void showAlert() override;

    // For tests: the comments held and the reply target, which no view shows.
    struct TestView {
        const FNCommentArray& commentArray;
        const int64_t& circleId;
        const int64_t& superiorId;
        const bool& isRequesting;
    };
    TestView testView() const { return { commentArray, circleId, superiorId, isRequesting }; }

private:
    Block block;
    FNCircleOneModel model;
    FNCommentArray commentArray;
    int64_t circleId = 0;
    int64_t superiorId = 0;
    int64_t likeButtonId = 0;
    bool isRequesting = false;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<ui::View> inputBar;
    std::shared_ptr<ui::TextField> commentTF;

    void requestcirclecommentsFindWithParam();
    void requestcirclecommentsInsertWithParam();
    void repeatButtonClickWithModel(const FNCommentModel& comment);
    void likeButtonClickWithModel(const FNCommentModel& comment);
    void refreshCommentDataWithIndex(const ui::IndexPath& indexPath);
    void popAlertView(const FNCommentModel& comment);
    void deleteCommentData(const FNCommentModel& comment);

    void setBgView() override;
    void setAlertView() override;
    void keyboardWillShow(const core::Notification& notification) override;
    void keyboardWillHide(const core::Notification& notification) override;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(commentArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<FNCommentListView> self();
    bool refused(bool success, const core::Json& reply);
    void placeInputBar(double keyboardHeight);
};
