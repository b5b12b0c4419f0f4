#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {
class Layer;
}

// A spare loading animation no screen uses: three balls (blue, green, red) in a blurred rounded
// square on a half-transparent light grey view. In each 1.6-second cycle the outer balls loop
// around the middle one while all three grow to 1.5 times their size and back, until stopped.
class DSBeiAnimationLoading : public ui::View {
public:
    static constexpr double kCycle = 1.6;
    static constexpr double kBallSize = 13;

    explicit DSBeiAnimationLoading(ui::Rect frame = {});

    // Removes any earlier one from `view`, then adds and starts a new one as large as the view.
    static std::shared_ptr<DSBeiAnimationLoading> showInView(ui::View& view);
    // Stops and removes every one on `view`.
    static void hideInView(ui::View& view);

    void start();
    // Stops the cycle and removes the balls.
    void stop();

    const std::vector<std::shared_ptr<ui::Layer>>& balls() const { return m_balls; }

private:
    std::shared_ptr<ui::View> blurView; // the 100 × 100 rounded square
    std::vector<std::shared_ptr<ui::Layer>> m_balls;
};
