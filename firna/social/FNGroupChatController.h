#pragma once

#include "firna/app/FNBaseViewController.h"

#include <string>
#include <vector>

// The team chat. This first form keeps the team it was opened for and what its voice-record
// button was told (the chat itself comes with the team features): "press" and "release", each
// 0.5 s after it was asked; in push-to-talk mode the recording starts by itself 0.5 s after the
// screen has loaded.
class FNGroupChatController : public FNBaseViewController {
public:
    std::string teamCode;
    std::string groupId;
    bool pushToTalk = false;

    // Presses (true) or releases (false) the voice-record button 0.5 s from now.
    void touchDownVoiceButton(bool down);
    const std::vector<std::string>& voiceButtonEvents() const { return m_events; }

protected:
    void viewDidLoad() override;

private:
    std::vector<std::string> m_events;
};
