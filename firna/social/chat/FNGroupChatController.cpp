/*
 * Hosts a team's group chat and drives its record control from code for push-to-talk. Presses and
 * releases, whether asked for by a caller or by the automatic start, go through one delayed step
 * to the kit's own button.
 */
#include "firna/social/chat/FNGroupChatController.h"

#include "firna/social/chat/FNEmbeddedChat.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

FNGroupChatController::~FNGroupChatController()
{
    // The chat is null if the screen never loaded, and the loaded check avoids reaching into an
    // input bar whose view was never built.
    if (chatVC && chatVC->isViewLoaded())
        chatVC->inputController().inputBar().recordButton->cancel();
}

void FNGroupChatController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle(userName + "的队伍");

    auto embedded = FNEmbedChat(*this, chatkit::Conversation { userUid, {} });
    chatVC = embedded.chat;
    bannerView = embedded.banner.view;
    bannerLabel = embedded.banner.label;

    if (type == 1)
        core::RunLoop::main().postAfter(0.5, core::whileAlive(this, [](FNGroupChatController& self) { self.pressRecordControl(true); }));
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
    // Press and release are delayed equally, so the hold keeps its length: down at 0 s and up at 2
    // s reach the button at 0.5 s and 2.5 s.
    core::RunLoop::main().postAfter(0.5, core::whileAlive(this, [down](FNGroupChatController& self) { self.pressRecordControl(down); }));
}

void FNGroupChatController::pressRecordControl(bool down)
{
    // A call made before the view has loaded can arrive here with no chat to act on.
    if (!chatVC)
        return;
    auto& record = *chatVC->inputController().inputBar().recordButton;
    if (down)
        record.pressed();
    else
        record.releasedInside();
}

FNGroupChatController::TestView FNGroupChatController::testView() const
{
    return { chatVC.get() };
}
