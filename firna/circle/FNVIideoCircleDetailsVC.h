#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/circle/GKDYVideoPortraitView.h"
#include "firna/common/FNCircleOneModel.h"
#include "platform/sdk/player/Player.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class FNCommentListView;

// A video post, full screen: the video plays in a loop under the overlay (author, text,
// co-creators, follow, slider; a tap pauses or plays), and a black bar below holds the comment
// field and the like, favourite and comment buttons. The comment button and the field open the
// comment sheet, and the video moves into the top of the screen while it is open. The opener
// sets the post id; the screen loads the post ("circle/findOne") and again after a follow and
// after a comment is sent or deleted.
//
// Like, favourite and follow share one busy flag, cleared by every answer; a like or favourite
// flips its own button and count on the phone.
class FNVIideoCircleDetailsVC : public FNBaseViewController, public ui::TextFieldDelegate, public GKDYVideoPortraitViewDelegate {
public:
    void setItemId(std::string id) { itemId = std::move(id); }

    // The video area's bottom edge: on the bar's top, or 0.65 of the screen up while the comment
    // sheet is open.
    double containerBottomInset() const { return m_containerBottom; }

    // For tests: the post as it arrived, the player and the overlay over it.
    struct TestView {
        const std::string& itemId;
        const FNCircleOneModel& model;
        const bool& isRequesting;
        player::PlayerController* player;
        player::PlaybackEngine* playerManager;
        GKDYVideoPortraitView* portraitView;
    };
    TestView testView() const { return { itemId, model, isRequesting, player.get(), playerManager.get(), portraitView.get() }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::string itemId;
    FNCircleOneModel model;
    bool isRequesting = false;
    std::shared_ptr<player::PlayerController> player;
    std::shared_ptr<player::PlaybackEngine> playerManager;
    std::shared_ptr<ui::View> containerView;
    std::shared_ptr<GKDYVideoPortraitView> portraitView;
    std::shared_ptr<ui::View> bottomBar;
    std::shared_ptr<ui::TextField> commentTF;
    std::shared_ptr<ui::Button> LikeBtn, CollectBtn, CommentBtn;
    std::shared_ptr<ui::Button> backButton;

    void requestcirclefindOneWithParam();
    void setModel(const FNCircleOneModel& post);
    void TouchToBack(ui::Button& sender);
    void TouchLikeBtn(ui::Button& sender);
    void TouchCollectBtn(ui::Button& sender);
    // `withKeyboard`: from the comment field, whose sheet comes up with the keyboard.
    void TouchToCommentView(bool withKeyboard);
    void didClickIcon() override;
    void didClickFollowButton() override;
    bool textFieldShouldBeginEditing(ui::TextField& field) override;

    void buildBottomBar();
    void buildPlayer();
    void placeContainer(double bottomInset);
    // Like or favourite: flips `button` and its count on the phone once the server accepts.
    void toggleCount(ui::Button& button, bool like);
    // True (with a toast) when no post has been bound yet: nothing may be sent for it.
    bool refusedWithoutPost();
    double barInset() const;
    double m_containerBottom = 0;
    bool m_keyboardManagerWasOn = false;
};
