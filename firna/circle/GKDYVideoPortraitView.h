#pragma once

#include "firna/circle/GKDYVideoSlider.h"
#include "firna/common/FNCircleOneModel.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/player/Player.h"
#include "platform/sdk/player/SliderLine.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GKDYVideoPortraitViewDelegate : public ui::DelegateProtocol {
public:
    virtual void didClickIcon() { }
    virtual void didClickFollowButton() { }
};

// What lies over a post's video: the author (avatar, name, follow button), the co-creator chips,
// the text and the slider, and the play icon while paused. Taps on the video come from the
// player and are routed by where they land: the avatar, the follow button (when shown), else
// pause or play. A tap within 0.6 s of a double tap counts as part of it and does nothing.
class GKDYVideoPortraitView : public ui::View, public player::ControlView {
public:
    static std::shared_ptr<GKDYVideoPortraitView> create(ui::Rect frame = {});
    explicit GKDYVideoPortraitView(ui::Rect frame = {});

    void setDelegate(GKDYVideoPortraitViewDelegate* delegate) { m_delegate = delegate; }

    void setModel(const FNCircleOneModel& post);
    // The info group hides while the screen drags the video and comes back after.
    void willBeginDragging();
    void didEndDragging();
    // The play icon, shown while paused.
    void setPlayIconHidden(bool hidden) { playBtn->setHidden(hidden); }
    // The progress slider, which the screen feeds with the player's times.
    GKDYVideoSlider& videoSlider() { return *slider; }

    void setPlayer(player::PlayerController* controller) override { player = controller; }
    void layoutSubviews() override;

    // For tests: when the last double tap came, which no view shows.
    struct TestView {
        const std::optional<double>& lastDoubleTapTime;
    };
    TestView testView() const { return { lastDoubleTapTime }; }

private:
    void sliderDragging(bool dragging);
    void handleSingleTapped(ui::Point location);
    void handleDoubleTapped();
    // A co-creator's chip, or the co-creation chip ("共创") without one.
    std::shared_ptr<ui::View> createFriendButton(const FNCreationUserModel* user);
    void gestureSingleTapped(const player::TapGesture& gesture) override;
    void gestureDoubleTapped(const player::TapGesture& gesture) override;

    player::PlayerController* player = nullptr; // weak
    FNCircleOneModel model;
    std::shared_ptr<ui::View> bottomView;
    // A soft dark gradient under the white texts and the slider (clear at its top, black at 45 %
    // at the overlay's bottom), so they read over a pale movie too; it stays while the info group
    // hides, under the slider that stays.
    std::shared_ptr<ui::View> bottomScrim;
    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Button> followBtn;
    std::shared_ptr<ui::View> friendView;
    std::shared_ptr<ui::View> creationView;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Button> playBtn;
    std::shared_ptr<GKDYVideoSlider> slider;
    std::optional<double> lastDoubleTapTime;
    std::vector<std::shared_ptr<ui::View>> m_chips;
    double m_friendsHeight = 0;
    ui::DelegateRef<GKDYVideoPortraitViewDelegate> m_delegate;
};
