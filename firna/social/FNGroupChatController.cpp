/*
 * Embeds the chat kit's conversation screen below the navigation bar, lays a fraud warning over
 * its top and works the voice-record button from code. Presses and releases, whether asked for by
 * a caller or started on load, end in pressRecordControl(). The delayed blocks hold the controller
 * weakly, so a pending one does not keep a closed screen alive.
 */
#include "firna/social/FNGroupChatController.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

const char* const kBannerText = "霜岭提醒您谨防诈骗，不要轻信涉钱信息，不要进行任何线下转账行为。";

}

FNGroupChatController::~FNGroupChatController()
{
    // Cancels the record button's work when the screen goes away. The loaded check comes first
    // because the input bar belongs to the chat's view.
    if (chatVC && chatVC->isViewLoaded())
        chatVC->inputController().inputBar().recordButton->cancel();
}

void FNGroupChatController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle(userName + "的队伍");

    const ui::Rect screen = ui::Screen::bounds();
    // Space for the status and navigation bars: a 375 x 812 screen gives 88, a 375 x 667 one gives
    // 64.
    const double top = screen.width() >= 375 && screen.height() >= 812 ? 88 : 64;
    chatVC = chatkit::ChatController::create(chatkit::Conversation { userUid, {} });
    addChildViewController(chatVC);
    chatVC->view()->setFrame(ui::Rect(0, top, view()->bounds().width(), view()->bounds().height() - top));
    view()->addSubview(chatVC->view());
    chatVC->didMoveToParentViewController(this);

    const double width = screen.width();
    // Scaled from a 375-point layout and rounded up: at width 390 the banner is ceil(67.6) = 68
    // high, with side insets of ceil(18.72) = 19.
    bannerView = ui::View::create(ui::Rect(0, top, width, std::ceil(width * 65 / 375)));
    bannerView->setIdentifier("bannerView");
    bannerView->setBackgroundColor(colorWithHexString("#FFEAE8"));
    const double inset = std::ceil(width * 18 / 375);
    bannerLabel = ui::Label::create(ui::Rect(inset, 0, width - 2 * inset, bannerView->frame().height()));
    bannerLabel->setIdentifier("bannerLabel");
    bannerLabel->setText(kBannerText);
    bannerLabel->setNumberOfLines(2);
    bannerLabel->setTextColor(colorWithHexString("#FF4B3B"));
    bannerLabel->setFont(ui::Font::system(FNScaledFontSize(14)));
    bannerView->addSubview(bannerLabel);
    // Added after the chat's view, so the banner lies on top of it.
    view()->addSubview(bannerView);

    std::weak_ptr<FNGroupChatController> weak = weakSelf(this);
    core::RunLoop::main().postAfter(5, [weak] {
        // Only the alpha changes; the banner stays in the view tree.
        if (auto self = weak.lock())
            ui::Animation::animate(1, [self] { self->bannerView->setAlpha(0); });
    });
    if (type == 1) {
        core::RunLoop::main().postAfter(0.5, [weak] {
            if (auto self = weak.lock())
                self->pressRecordControl(true);
        });
    }
}

void FNGroupChatController::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The team screens below hide the bar; the chat has its title and back button.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

void FNGroupChatController::touchDownVoiceButton(bool down)
{
    std::weak_ptr<FNGroupChatController> weak = weakSelf(this);
    core::RunLoop::main().postAfter(0.5, [weak, down] {
        if (auto self = weak.lock())
            self->pressRecordControl(down);
    });
}

void FNGroupChatController::pressRecordControl(bool down)
{
    // The chat is created in viewDidLoad, so a press that arrives earlier is dropped.
    if (!chatVC)
        return;
    auto& record = *chatVC->inputController().inputBar().recordButton;
    if (down)
        record.pressed();
    else
        record.releasedInside();
}
