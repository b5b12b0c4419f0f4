/*
 * Draws three moving balls in a rounded square at the middle of a view. The constructor builds
 * only the still parts; start creates the balls with their endless animations, and stop takes them
 * away again. showInView clears earlier instances, adds a new one and starts it, while hideInView
 * stops and removes those it finds among the direct subviews.
 */
#include "firna/common/DSBeiAnimationLoading.h"

#include "platform/ui/Layer.h"

DSBeiAnimationLoading::DSBeiAnimationLoading(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::rgb255(240, 240, 240, 0.5));
    blurView = ui::View::create({ { (frame.size.width - 100) / 2, (frame.size.height - 100) / 2 }, { 100, 100 } });
    blurView->setIdentifier("blurView");
    blurView->layer().cornerRadius = 10;
    blurView->setClipsToBounds(true);
    blurView->setBackgroundColor(ui::Color::white(1, 0.8));
    addSubview(blurView);
}

void DSBeiAnimationLoading::start()
{
    // Clearing first means a second start replaces the balls instead of adding three more.
    stop();
    const ui::Color colors[] = { ui::Color::rgb255(54, 136, 250), ui::Color::rgba(0, 1, 0), ui::Color::rgb255(234, 67, 69) };
    const double spacing = kBallSize + 7;
    for (int i = 0; i < 3; ++i) {
        auto ball = ui::Layer::create();
        ball->name = "ball" + std::to_string(i);
        // Spacing is 13 + 7 = 20, so the centres lie at 30, 50 and 70 in the 100-point square.
        double centerX = 50 + (i - 1) * spacing;
        ball->frame = { { centerX - kBallSize / 2, 50 - kBallSize / 2 }, { kBallSize, kBallSize } };
        ball->cornerRadius = kBallSize / 2;
        ball->backgroundColor = colors[i];

        ui::LayerAnimation grow;
        grow.keyPath = "transform.scale";
        grow.values = { 1, 1.5, 1 };
        grow.keyTimes = { 0, 0.5, 1 };
        // Size and loop share kCycle, so the balls are largest at 0.8 s, just when the outer two
        // have changed sides.
        grow.duration = kCycle;
        grow.repeatCount = 1e9;
        grow.timingFunction = "easeInEaseOut";
        ball->addAnimation("scale", grow);

        if (i != 1) {
            // The outer ball's loop around the middle one: a large half circle across it, a
            // smaller half circle back, then straight home (x offsets from its own centre).
            double across = (1 - i) * spacing * 2; // to the other side of the middle ball
            ui::LayerAnimation loop;
            loop.keyPath = "position.x";
            // For ball 0 across is 40: offsets 0, 20, 40, 30, 20, 0 carry it from 30 to 70 and
            // home. Ball 2 has -40 and mirrors it.
            loop.values = { 0, across / 2, across, across * 3 / 4, across / 2, 0 };
            loop.keyTimes = { 0, 0.25, 0.5, 0.625, 0.75, 1 };
            loop.duration = kCycle;
            loop.repeatCount = 1e9;
            loop.timingFunction = "easeInEaseOut";
            ball->addAnimation("loop", loop);
        }
        blurView->layer().addSublayer(ball);
        m_balls.push_back(ball);
    }
}

void DSBeiAnimationLoading::stop()
{
    for (auto& ball : m_balls) {
        ball->removeAllAnimations();
        ball->removeFromSuperlayer();
    }
    m_balls.clear();
}

std::shared_ptr<DSBeiAnimationLoading> DSBeiAnimationLoading::showInView(ui::View& view)
{
    hideInView(view);
    auto loading = std::make_shared<DSBeiAnimationLoading>(ui::Rect { { 0, 0 }, view.bounds().size });
    view.addSubview(loading);
    loading->start();
    return loading;
}

void DSBeiAnimationLoading::hideInView(ui::View& view)
{
    // Matches are collected first because removal changes the list being walked; the shared
    // pointers also keep each view alive until its removal is done.
    std::vector<std::shared_ptr<ui::View>> found;
    for (auto& subview : view.subviews())
        if (dynamic_cast<DSBeiAnimationLoading*>(subview.get()))
            found.push_back(subview);
    for (auto& subview : found) {
        static_cast<DSBeiAnimationLoading&>(*subview).stop();
        subview->removeFromSuperview();
    }
}
