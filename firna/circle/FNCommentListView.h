#pragma once

#include "firna/circle/FNCommentThread.h"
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
// corners over a light mask, listing the post's threaded comments (FNCommentThread: sending,
// replies, likes, the long-press menu) with an input bar that rides above the keyboard. A comment
// sent or deleted calls `newCommentSendSuccess`, also when the reply comes after the sheet has
// closed: every reply holds the sheet until it is answered. Closing (the close button, the mask,
// an avatar) calls the close block and slides the sheet away.
//
// The busy flag guards only comment likes, so a pending reply choice never blocks them.
class FNCommentListView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNCommentListView> initTitle(const core::Json& title, Block click);
    ~FNCommentListView() override;

    std::function<void()> newCommentSendSuccess;

    void setModel(const FNCircleOneModel& post);
    // The comment field takes the keyboard.
    void editComment() { m_comments->edit(); }
    // The close button, the mask and an avatar: the close block, then away.
    void close();
    void showAlert() override;

    // For tests: the comments held and the reply target, which no view shows.
    FNCommentThread::TestView testView() const { return m_comments->testView(); }

private:
    Block block;
    std::shared_ptr<FNCommentThread> m_comments = std::make_shared<FNCommentThread>();
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<ui::View> inputBar;
    std::shared_ptr<ui::TextField> commentTF;

    void attachComments();
    void changed();

    void setBgView() override;
    void setAlertView() override;
    void keyboardWillShow(const core::Notification& notification) override;
    void keyboardWillHide(const core::Notification& notification) override;

    std::shared_ptr<FNCommentListView> self();
    bool refused(bool success, const core::Json& reply);
    void placeInputBar(double keyboardHeight);
};
