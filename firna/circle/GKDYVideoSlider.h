#pragma once

#include "platform/core/RunLoop.h"
#include "platform/sdk/player/Player.h"
#include "platform/sdk/player/SliderLine.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"

#include <functional>
#include <memory>
#include <string>

// The progress slider over a video: a thin line along the bottom that thickens when touched or
// paused, follows the play time unless the user drags it or a seek is under way, and seeks the
// player to the dragged value when the finger lifts, with a time preview while dragging.
class GKDYVideoSlider : public ui::View, public player::SliderLinePreviewDelegate {
public:
    static std::shared_ptr<GKDYVideoSlider> create(ui::Rect frame = {});
    explicit GKDYVideoSlider(ui::Rect frame = {});
    ~GKDYVideoSlider() override;

    void setSlideBlock(std::function<void(bool)> block) { slideBlock = std::move(block); }
    // The screen's player (not owned), which a drag seeks.
    void setPlayer(player::PlayerController* controller) { player = controller; }
    void updateCurrentTime(double current, double total);
    void showLoading();
    void hideLoading();
    void showSmallSlider();
    void showLargeSlider();
    void showDragSlider();
    // Whether the switch to the small look 3 s after a drag is pending.
    bool smallLookPending() const { return m_smallLater != 0; }

    // "mm:ss / mm:ss" (or with hours) of two times in whole seconds.
    static std::string previewText(double current, double total);

    void layoutSubviews() override;

    // For tests: the line and the time it shows; the flags may be set to stand for a drag or a
    // seek under way.
    struct TestView {
        const player::SliderLine& sliderView;
        const double& currentTime;
        bool& isDragging;
        bool& isSeeking;
    };
    TestView testView() { return { *sliderView, currentTime, isDragging, isSeeking }; }

private:
    void seekTo(double value);
    void handlePan(ui::PanGestureRecognizer& pan);

    std::shared_ptr<ui::Button> sliderViewSetupPreview(player::SliderLine& slider) override;
    double sliderViewPreviewMargin(player::SliderLine&) override { return 60; }
    void sliderViewPreviewValueChanged(player::SliderLine&, ui::Button& preview, double value) override;

    struct Look {
        ui::Size thumb;
        double thumbRadius, lineHeight, height, corner;
    };
    void applyLook(const Look& look);
    void cancelSmallLater();
    core::RunLoop::TaskId m_smallLater = 0;
    double m_lineHeight = 4; // the component's height in the current look
    std::shared_ptr<ui::PanGestureRecognizer> m_pan;
    std::shared_ptr<player::SliderLine> sliderView;
    std::function<void(bool dragging)> slideBlock;
    player::PlayerController* player = nullptr; // weak: the screen's player
    double startLocationX = 0;
    float startValue = 0;
    bool isDragging = false;
    bool isSeeking = false;
    double currentTime = 0;
    double totalTime = 0;
};
