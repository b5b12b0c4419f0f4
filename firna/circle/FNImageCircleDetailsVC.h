#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/circle/FNCommentThread.h"
#include "firna/common/FNCircleOneModel.h"
#include "firna/net/ApiRequest.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace banner {
class CycleScrollView;
}

// The follow button of the post screens by the follow state: "已关注" (2) grey on white,
// "互相关注" (3) accent on white, else "关注" white on the accent colour; a 1-point border.
void FNApplyFollowLook(ui::Button& button, int64_t concern);

// A picture post: a top bar with the author and a follow button; a table whose header shows the
// pictures in a carousel, the title, the text, the co-creators and the posting time, and whose
// rows are the post's threaded comments (FNCommentThread); and an input bar with the comment field and the like,
// favourite and comment buttons. The opener sets the post id; the screen loads the post itself
// ("circle/findOne") and reloads it after every follow, like, favourite, comment sent or deleted.
//
// Like, favourite, follow and comment like share one busy flag: while one is on its way, taps on
// any of them are ignored; every reply of theirs clears it, whatever its outcome.
class FNImageCircleDetailsVC : public FNBaseViewController {
public:
    void setItemId(std::string id) { itemId = std::move(id); }

    // The co-creator chips' frames in the block of `width` (the first is the "共创" chip), and
    // the block's height: chips flow left to right, 10 apart, wrapping at `width`, rows 6 apart.
    static std::vector<ui::Rect> chipFrames(const std::vector<double>& widths, double width, double& blockHeight);
    // "MM-dd HH:mm" of a creation time, read in any offset and written eight hours east of
    // Greenwich; "" when it does not read.
    static std::string postTime(const std::string& createTime);

    // For tests: the post and its comments as they arrived, the busy flag and the reply target.
    struct TestView {
        const std::string& itemId;
        const FNCircleOneModel& model;
        const FNCommentArray& commentArray;
        const bool& isRequesting;
        const int64_t& circleId;
        const int64_t& superiorId;
    };
    TestView testView() const
    {
        const auto comments = m_comments->testView();
        return { itemId, model, comments.commentArray, comments.isRequesting, comments.circleId, comments.superiorId };
    }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::string itemId;
    FNCircleOneModel model;
    // The comments, whose busy flag the post's follow, like and favourite share.
    std::shared_ptr<FNCommentThread> m_comments = std::make_shared<FNCommentThread>();

    // Top bar.
    std::shared_ptr<ui::View> topView;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Button> userIconButton;
    std::shared_ptr<ui::Label> userNameLabel;
    std::shared_ptr<ui::Button> followButton;
    // The post header.
    std::shared_ptr<ui::View> headerView;
    std::shared_ptr<banner::CycleScrollView> cycleScrollView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::View> friendsView;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::View> lineView;
    std::shared_ptr<ui::Label> commentCountLabel;
    // The comments and the input bar.
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<ui::View> inputView;
    std::shared_ptr<ui::TextField> commentTF;
    std::shared_ptr<ui::Button> likeButton;
    std::shared_ptr<ui::Button> collectButton;
    std::shared_ptr<ui::Button> commentButton;

    // The post.
    void requestcirclefindOneWithParam();
    void setModel(const FNCircleOneModel& post, const core::Json& raw);
    void followButtonClickEvent();
    void likeButtonClickEvent();
    void collectButtonClickEvent();
    void TouchToPersonalHomeVC();

    // The comments: the thread's links, and the count on the comment button after a send.
    void attachComments();
    void commentSent();

    void buildTopBar();
    void buildHeader();
    void buildInputBar();
    void layoutHeader();
    void createFriendButton();
    void keyboardWillShow(double height);
    void keyboardWillHide();
    void toast(const std::string& text);
    bool refused(bool success, const core::Json& reply);
    // True (with a toast) when no post has been bound yet: nothing may be sent for it.
    bool refusedWithoutPost();
    // Follow, like and favourite: one request at a time under the busy flag, cleared on every
    // answer; an accepted one reloads the post.
    void toggleThenReload(const std::function<void(const core::Json&, NetResponseHandle)>& send, const core::Json& body);

    std::vector<std::shared_ptr<ui::View>> m_chips;
    double m_friendsHeight = 0;
    core::ObserverToken m_keyboardShow;
    core::ObserverToken m_keyboardHide;
    bool m_keyboardManagerWasOn = false;
};
