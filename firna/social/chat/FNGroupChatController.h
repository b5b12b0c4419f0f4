#pragma once

#include "firna/base/FNBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace chatkit {
class ChatController;
}
namespace ui {
class Label;
class View;
}

// The team chat: the chat kit's conversation view of the team's chat group under the navigation
// bar, titled "%@的队伍" with the team code, and the anti-fraud banner over its top for the first
// five seconds. It is also push-to-talk's target: touchDownVoiceButton presses and releases the
// chat's record control 0.5 s after each call. With `type` 1 the recording starts by itself
// 0.5 s after the screen has loaded. A recording still running when the screen goes is dropped.
class FNGroupChatController : public FNBaseViewController {
public:
    ~FNGroupChatController() override;

    std::string userUid; // the team chat group's id (the team's imCode)
    std::string userName; // the team code
    int64_t type = 0; // 1: push-to-talk, recording starts by itself

    // Presses (YES) or releases inside (NO) the chat's record control 0.5 s from now; nothing
    // once the screen is gone.
    void touchDownVoiceButton(bool down);

    // For tests: the chat kit's conversation screen (null before the view has loaded).
    struct TestView {
        chatkit::ChatController* chatVC;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void pressRecordControl(bool down);

    std::shared_ptr<chatkit::ChatController> chatVC;
    std::shared_ptr<ui::View> bannerView;
    std::shared_ptr<ui::Label> bannerLabel;
};
