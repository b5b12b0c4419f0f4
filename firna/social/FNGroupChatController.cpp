#include "firna/social/FNGroupChatController.h"

#include "platform/core/RunLoop.h"

void FNGroupChatController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle(teamCode);
    if (pushToTalk)
        touchDownVoiceButton(true);
}

void FNGroupChatController::touchDownVoiceButton(bool down)
{
    std::weak_ptr<FNGroupChatController> weak = weakSelf(this);
    core::RunLoop::main().postAfter(0.5, [weak, down] {
        if (auto self = weak.lock())
            self->m_events.push_back(down ? "press" : "release");
    });
}
