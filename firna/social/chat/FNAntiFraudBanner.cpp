/*
 * Measures where a chat view starts under the navigation bar and lays a warning strip over a
 * screen at the height the caller passes in. The returned struct shares the views with the view
 * tree, while the timer holds the strip weakly, so a screen closed early is not kept alive for the
 * fade.
 */
#include "firna/social/chat/FNAntiFraudBanner.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <cmath>

double FNChatViewTop()
{
    const ui::Rect screen = ui::Screen::bounds();
    // Both sides must reach the limit: 375 × 667 gives 64, 375 × 812 gives 88.
    return screen.width() >= 375 && screen.height() >= 812 ? 88 : 64;
}

FNAntiFraudBanner FNAddAntiFraudBanner(ui::ViewController& screen, double top)
{
    const double width = ui::Screen::bounds().width();
    FNAntiFraudBanner banner;
    banner.view = ui::View::create(ui::Rect(0, top, width, std::ceil(width * 65 / 375)));
    banner.view->setIdentifier("bannerView");
    banner.view->setBackgroundColor(colorWithHexString("#FFEAE8"));
    // Sizes scale from a 375-point width and round up: at 390 points the strip is 68 high, the
    // inset 19 and the label 352 wide.
    const double inset = std::ceil(width * 18 / 375);
    banner.label = ui::Label::create(ui::Rect(inset, 0, width - 2 * inset, banner.view->frame().height()));
    banner.label->setIdentifier("bannerLabel");
    banner.label->setText("霜岭提醒您谨防诈骗，不要轻信涉钱信息，不要进行任何线下转账行为。");
    banner.label->setNumberOfLines(2);
    banner.label->setTextColor(colorWithHexString("#FF4B3B"));
    banner.label->setFont(ui::Font::system(FNScaledFontSize(14)));
    banner.view->addSubview(banner.label);
    screen.view()->addSubview(banner.view);
    core::RunLoop::main().postAfter(5, core::whileAlive(std::weak_ptr<ui::View>(banner.view), [](ui::View& view) {
        ui::Animation::animate(1, [shown = view.shared_from_this()] { shown->setAlpha(0); });
    }));
    return banner;
}
