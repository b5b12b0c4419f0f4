#include "firna/social/chat/FNAntiFraudBanner.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <cmath>

double FNChatViewTop()
{
    const ui::Rect screen = ui::Screen::bounds();
    return screen.width() >= 375 && screen.height() >= 812 ? 88 : 64;
}

FNAntiFraudBanner FNAddAntiFraudBanner(ui::ViewController& screen, double top)
{
    const double width = ui::Screen::bounds().width();
    FNAntiFraudBanner banner;
    banner.view = ui::View::create(ui::Rect(0, top, width, std::ceil(width * 65 / 375)));
    banner.view->setIdentifier("bannerView");
    banner.view->setBackgroundColor(colorWithHexString("#FFEAE8"));
    const double inset = std::ceil(width * 18 / 375);
    banner.label = ui::Label::create(ui::Rect(inset, 0, width - 2 * inset, banner.view->frame().height()));
    banner.label->setIdentifier("bannerLabel");
    banner.label->setText("霜岭提醒您谨防诈骗，不要轻信涉钱信息，不要进行任何线下转账行为。");
    banner.label->setNumberOfLines(2);
    banner.label->setTextColor(colorWithHexString("#FF4B3B"));
    banner.label->setFont(ui::Font::system(FNScaledFontSize(14)));
    banner.view->addSubview(banner.label);
    screen.view()->addSubview(banner.view);
    std::weak_ptr<ui::View> weak = banner.view;
    core::RunLoop::main().postAfter(5, [weak] {
        if (auto view = weak.lock())
            ui::Animation::animate(1, [view] { view->setAlpha(0); });
    });
    return banner;
}

FNEmbeddedChat FNEmbedChat(ui::ViewController& screen, const chatkit::Conversation& conversation)
{
    const double top = FNChatViewTop();
    FNEmbeddedChat embedded;
    embedded.chat = chatkit::ChatController::create(conversation);
    screen.addChildViewController(embedded.chat);
    const ui::Rect bounds = screen.view()->bounds();
    embedded.chat->view()->setFrame(ui::Rect(0, top, bounds.width(), bounds.height() - top));
    screen.view()->addSubview(embedded.chat->view());
    embedded.chat->didMoveToParentViewController(&screen);
    embedded.banner = FNAddAntiFraudBanner(screen, top);
    // While the banner shows, the list's first rows (the time line, the joined tip) start below
    // it; once it has faded the list has its whole height again.
    if (auto list = embedded.chat->messageList) {
        const double covered = embedded.banner.view->frame().height();
        list->setContentInset(ui::EdgeInsets { covered, 0, 0, 0 });
        list->setContentOffset(ui::Point { 0, -covered });
        std::weak_ptr<ui::TableView> weakList = list;
        core::RunLoop::main().postAfter(6, [weakList] {
            auto list = weakList.lock();
            if (!list)
                return;
            list->setContentInset(ui::EdgeInsets {});
            if (list->contentOffset().y < 0)
                list->setContentOffset(ui::Point { 0, 0 });
        });
    }
    return embedded;
}
