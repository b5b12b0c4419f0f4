#include "firna/social/chat/FNEmbeddedChat.h"

#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/ui/ViewController.h"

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
        core::RunLoop::main().postAfter(6, core::whileAlive(std::weak_ptr<ui::TableView>(list), [](ui::TableView& shown) {
            shown.setContentInset(ui::EdgeInsets {});
            if (shown.contentOffset().y < 0)
                shown.setContentOffset(ui::Point { 0, 0 });
        }));
    }
    return embedded;
}
