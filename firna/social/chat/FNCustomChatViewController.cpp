/*
 * Hosts a one-to-one chat and copies the user's sent messages to the app server. The kit reports a
 * send by message id alone, so the content has to be looked up: the listener passes the id to the
 * screen, the screen searches the recent history, turns the match into text and posts it. The set
 * of ids already handled keeps a message from being copied twice.
 */
#include "firna/social/chat/FNCustomChatViewController.h"

#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNEmbeddedChat.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/chatkit/ConversationList.h"
#include "platform/sdk/im/IMManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

// Stands between the kit's notifier and the screen. It holds the screen weakly because the screen
// owns it; a strong pointer here would form a cycle and neither would be freed.
class FNCustomChatViewController::Mirror : public chatkit::SendResultListener {
public:
    explicit Mirror(std::weak_ptr<FNCustomChatViewController> screen)
        : m_screen(std::move(screen))
    {
    }
    void onMessageSendResult(const std::string& msgID, bool succeeded) override
    {
        // Only what reached the peer is copied.
        if (!succeeded)
            return;
        if (auto screen = m_screen.lock())
            screen->mirrorMessage(msgID);
    }

private:
    std::weak_ptr<FNCustomChatViewController> m_screen;
};

FNCustomChatViewController::~FNCustomChatViewController() = default;

void FNCustomChatViewController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle(userName);
    // The group id comes first and stays empty; the user id in second place makes this a
    // one-to-one conversation.
    auto embedded = FNEmbedChat(*this, chatkit::Conversation { {}, userUid });
    chatVC = embedded.chat;
    bannerView = embedded.banner.view;
    m_mirror = std::make_shared<Mirror>(core::weakOf(this));
    chatkit::SendResultNotifier::shared().addListener(m_mirror);
}

// Only a text passes its own words on; a picture (3) becomes a fixed phrase, and a code such as 11
// gives "", which the caller takes as nothing to send.
std::string FNCustomChatViewController::mirrorContent(int elemType, const std::string& text)
{
    switch (elemType) {
    case 0:
        return "收到一条未知消息";
    case 1:
        return text;
    case 2:
        return "收到一条自定义消息";
    case 3:
        return "收到一张图片消息";
    case 4:
        return "收到一条语音消息";
    case 5:
        return "收到一段视频消息";
    case 6:
        return "收到一份文件消息";
    case 7:
        return "收到一条地理位置信息";
    case 8:
        return "收到一条表情信息";
    case 9:
        return "收到一条群 Tips 消息";
    case 10:
        return "合并消息";
    default:
        return "";
    }
}

void FNCustomChatViewController::mirrorMessage(const std::string& msgID)
{
    // The empty checks run before the insert, so a rejected call marks nothing. The id is recorded
    // before the history request starts, so a second report of it stops here even while the first
    // lookup is still running.
    if (userUid.empty() || msgID.empty() || !m_mirrored.insert(msgID).second)
        return;
    im::IMManager::shared().getHistory(
        userUid, {}, 20,
        core::whileAlive(this, [msgID](FNCustomChatViewController& self, const std::vector<im::Message>& latest) {
            // Reports are not filtered by conversation beforehand; an id sent in another chat is
            // simply not found in this peer's history and ends here.
            auto found = std::find_if(latest.begin(), latest.end(), [&](const im::Message& m) { return m.msgID == msgID; });
            if (found == latest.end())
                return;
            const std::string content = mirrorContent(static_cast<int>(found->elemType), found->text);
            if (!content.empty())
                self.sendCustomMessageToServeWithMsg(content);
        }),
        [](const im::Error&) {});
}

void FNCustomChatViewController::sendCustomMessageToServeWithMsg(const std::string& content)
{
    if (content.empty() || userUid.empty())
        return;
    core::Json body = { { "content", content }, { "userUid", userUid } };
    // The reply is only needed for the toast, so it is dropped if the screen has gone by then.
    apiClients().teams.userMessageInsert(body,
        core::whileAlive(this, [](FNCustomChatViewController& self, bool success, const core::Json& reply) {
            self.toastServerWord(success, reply);
        }));
}

FNCustomChatViewController::TestView FNCustomChatViewController::testView() const
{
    return { chatVC.get() };
}
