#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/TimeZone.h"
#include "platform/sdk/chatkit/MessageCell.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace chatkit {

using ui::Button;
using ui::IndexPath;
using ui::Label;
using ui::Rect;
using ui::TableView;
using ui::TableViewCell;
using ui::TableViewDataSource;
using ui::TableViewDelegate;
using ui::TextField;
using ui::View;
using ui::ViewController;

// Voice messages: a recording shorter than this is not sent ("说话时间太短"); one that reaches the
// longest length ends and is sent by itself.
inline constexpr double kShortestVoiceSeconds = 1.0;
inline constexpr double kLongestVoiceSeconds = 60.0;

// The hold-to-talk control of the input bar ("按住 说话"). pressed() starts a recording on the
// clock, releasedInside() ends it and hands its length to `finished`, cancel() drops it. A finger
// does the same: down presses, up inside releases inside, up outside or a cancelled touch
// cancels. The calls work whether or not the control is on screen.
class RecordButton : public Button {
public:
    static std::shared_ptr<RecordButton> create(Rect frame = {});
    explicit RecordButton(Rect frame = {});
    ~RecordButton() override;

    void pressed();
    void releasedInside();
    void cancel();
    bool isRecording() const { return m_recording; }

    // The length held, in seconds of the clock, when a recording ends by a release or by itself.
    std::function<void(double seconds)> finished;
    // A recording ended too short to send.
    std::function<void()> tooShort;

private:
    void finish();
    bool m_recording = false;
    double m_start = 0;
    uint64_t m_recordingNumber = 0;
};

// The input bar: a switch between the keyboard and the voice control, a text field with a send
// button, and the record control (shown in voice mode).
class InputBar : public View {
public:
    static std::shared_ptr<InputBar> create(Rect frame);
    explicit InputBar(Rect frame);
    void build();

    std::shared_ptr<Button> switchButton; // keyboard ⇄ voice
    std::shared_ptr<TextField> inputTextField;
    std::shared_ptr<Button> sendButton;
    std::shared_ptr<RecordButton> recordButton;

    bool isVoiceMode() const { return m_voiceMode; }
    // Voice mode: the hold-to-talk control takes the field's and the send button's place.
    void setVoiceMode(bool voice);

    // Called with the text to send (never blank); the field empties. The send button is dimmed
    // and does nothing while the field holds no text; the keyboard's send key sends too.
    std::function<void(const std::string&)> sendText;
    void send();
    void updateSendButton();

    void layoutSubviews() override;

private:
    bool m_voiceMode = false;
};

// The input controller the chat view hosts: the input bar at the bottom of the chat.
class InputController : public ViewController {
public:
    InputBar& inputBar();

protected:
    void loadView() override;

private:
    std::shared_ptr<InputBar> m_bar;
};

// A conversation: a group (`groupID`) or one-to-one with another user (`userID`).
struct Conversation {
    std::string groupID;
    std::string userID;
};

// The chat kit's conversation view over the messaging service: the conversation's latest 20
// messages when it loads, then every new message of the conversation as it arrives; the input
// bar below sends texts and voice messages as the signed-in user. Messages show as bubbles
// beside their senders' avatars, with a time line where 5 minutes or more have passed; the list
// opens at its newest message and follows new ones while it is at its bottom. A failed send stays
// in the list with a red mark; it and a voice message that is too short show a notice above the
// input bar for 2 s. Opening the conversation and every message shown in it mark it read. The
// input bar rides on the keyboard: while it is up the bar sits on its top edge and the list
// above it shrinks to show its newest message; when it goes down the bar is back at the bottom.
class ChatController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static std::shared_ptr<ChatController> create(Conversation conversation);
    explicit ChatController(Conversation conversation);
    ~ChatController() override;

    const Conversation& conversation() const { return m_conversation; }
    InputController& inputController();
    const std::vector<ChatRow>& rows() const { return m_rows; }
    std::shared_ptr<TableView> messageList;
    std::shared_ptr<Label> noticeLabel;

    long numberOfRowsInSection(TableView&, long) override { return static_cast<long>(m_rows.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override;
    // Measured once a message and list width, then kept.
    double heightForRowAtIndexPath(TableView&, const IndexPath& path) override;
    // Whether the list shows its last row's bottom (it then follows new messages).
    bool isAtBottom() const;
    // The time zone of the time lines (the phone's).
    void setTimeZone(core::TimeZone zone) { m_zone = zone; }

    // Sends as the signed-in user: a text, or a voice message of that many seconds.
    void sendText(const std::string& text);
    void sendVoice(double seconds);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The list above the input bar, the bar on the bottom edge (or on the keyboard), for whatever
    // size the view has.
    void viewDidLayoutSubviews() override;

private:
    class Listener;
    bool belongs(const im::Message& message) const;
    ChatRow rowFor(const im::Message& message) const;
    void append(const im::Message& message);
    void append(ChatRow row);
    void place(ChatRow& row) const; // its time line, after the row before it
    void scrollToBottom();
    void markRead();
    // Whether the chat is on screen, not covered: it, or the screen it is embedded in, has
    // appeared.
    bool isShown() const;
    void showNotice(const std::string& text);
    void send(im::Message message);
    void placeBar();
    // How much of the view's bottom the keyboard covers (0 while it is down).
    double keyboardOverlap();
    void keyboardWillMove(const core::Notification& notification, bool showing);

    Conversation m_conversation;
    std::shared_ptr<InputController> m_input;
    std::vector<ChatRow> m_rows;
    std::unordered_set<std::string> m_ids;
    std::vector<double> m_heights; // by row, at m_heightsWidth; negative: not measured yet
    double m_heightsWidth = -1;
    std::shared_ptr<Listener> m_listener;
    uint64_t m_noticeNumber = 0;
    core::TimeZone m_zone = core::TimeZone::local();
    std::optional<Rect> m_keyboardFrame; // in window coordinates, while the keyboard is up
    core::ObserverToken m_keyboardShow;
    core::ObserverToken m_keyboardHide;
};

// "[语音] 3\"", "[图片]"... as the list shows a message.
std::string rowContent(const im::Message& message);

}
