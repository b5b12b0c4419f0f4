#pragma once

#include "firna/base/FNBaseViewController.h"

#include <memory>
#include <set>
#include <string>

namespace chatkit {
class ChatController;
}
namespace ui {
class Label;
class View;
}

// The one-to-one chat with another user. The opener sets the peer's user id (also the peer's
// messaging id) and name (the screen's title) before pushing it. The chat kit's conversation view
// sits under the navigation bar with the anti-fraud banner over its top for five seconds.
//
// Every message the user sends here is copied to the app server ("userMessage/insert" with its
// `content` and the peer's `userUid`): when the kit reports a send that succeeded, the latest 20
// messages of this conversation are asked for and the reported one, found among them, is sent as
// its text or as the description of its kind. A message is copied once; a failed send, a message
// of another conversation, one without content and a screen without a peer copy nothing.
class FNCustomChatViewController : public FNBaseViewController {
public:
    ~FNCustomChatViewController() override;

    std::string userUid;
    std::string userName;

    // What the copy of a message says for its element type (the messaging service's codes):
    // the text itself for a text (1), a fixed description for 0 and 2–10, "" for any other code.
    static std::string mirrorContent(int elemType, const std::string& text);

    // For tests: the chat kit's conversation screen (null before the view has loaded).
    struct TestView {
        chatkit::ChatController* chatVC;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;

private:
    // Copies the message `msgID` of this conversation to the app server (once).
    void mirrorMessage(const std::string& msgID);
    void sendCustomMessageToServeWithMsg(const std::string& content);

    std::shared_ptr<chatkit::ChatController> chatVC;
    std::shared_ptr<ui::View> bannerView;
    class Mirror;
    std::shared_ptr<Mirror> m_mirror;
    std::set<std::string> m_mirrored;
};
