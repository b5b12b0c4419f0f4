#pragma once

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

// The progress slider over a video: a thin line along the bottom that thickens when touched or
// paused, follows the play time unless the user drags it or a seek is under way, and seeks the
// player to the dragged value when the finger lifts, with a time preview while dragging.
class GKDYVideoSlider : public ui::View, public player::SliderLinePreviewDelegate {
public:
    static std::shared_ptr<GKDYVideoSlider> create(ui::Rect frame = {});
    explicit GKDYVideoSlider(ui::Rect frame = {});
    ~GKDYVideoSlider() override;

    std::shared_ptr<player::SliderLine> sliderView;
    std::function<void(bool dragging)> slideBlock;
    player::PlayerController* player = nullptr; // weak: the screen's player
    double startLocationX = 0;
    float startValue = 0;
    bool isDragging = false;
    bool isSeeking = false;
    double currentTime = 0;
    double totalTime = 0;

    void setSlideBlock(std::function<void(bool)> block) { slideBlock = std::move(block); }
    void updateCurrentTime(double current, double total);
    void showLoading();
    void hideLoading();
    void showSmallSlider();
    void showLargeSlider();
    void showDragSlider();
    void seekTo(double value);
    void handlePan(ui::PanGestureRecognizer& pan);
    // Whether the switch to the small look 3 s after a drag is pending.
    bool smallLookPending() const { return m_smallLater != 0; }

    std::shared_ptr<ui::Button> sliderViewSetupPreview(player::SliderLine& slider) override;
    double sliderViewPreviewMargin(player::SliderLine&) override { return 60; }
    void sliderViewPreviewValueChanged(player::SliderLine&, ui::Button& preview, double value) override;

    // "mm:ss / mm:ss" (or with hours) of two times in whole seconds.
    static std::string previewText(double current, double total);

    void layoutSubviews() override;

private:
    struct Look {
        ui::Size thumb;
        double thumbRadius, lineHeight, height, corner;
    };
    void applyLook(const Look& look);
    void cancelSmallLater();
    core::RunLoop::TaskId m_smallLater = 0;
    double m_lineHeight = 4; // the component's height in the current look
    std::shared_ptr<ui::PanGestureRecognizer> m_pan;
};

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
    player::PlayerController* player = nullptr; // weak
    FNCircleOneModel model;
    std::shared_ptr<ui::View> bottomView;
    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Button> followBtn;
    std::shared_ptr<ui::View> friendView;
    std::shared_ptr<ui::View> creationView;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Button> playBtn;
    std::shared_ptr<GKDYVideoSlider> slider;
    std::optional<double> lastDoubleTapTime;

    void setModel(const FNCircleOneModel& post);
    void willBeginDragging();
    void didEndDragging();
    void sliderDragging(bool dragging);
    void handleSingleTapped(ui::Point location);
    void handleDoubleTapped();
    // A co-creator's chip, or the co-creation chip ("共创") without one.
    std::shared_ptr<ui::View> createFriendButton(const FNCreationUserModel* user);

    void setPlayer(player::PlayerController* controller) override { player = controller; }
    void gestureSingleTapped(const player::TapGesture& gesture) override;
    void gestureDoubleTapped(const player::TapGesture& gesture) override;

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<ui::View>> m_chips;
    double m_friendsHeight = 0;
    ui::DelegateRef<GKDYVideoPortraitViewDelegate> m_delegate;
};
