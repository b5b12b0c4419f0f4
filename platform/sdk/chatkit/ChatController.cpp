/*
 * Runs the screen of one conversation: it turns stored, arriving and sent messages into table rows
 * and hosts the bar that writes new ones. Input travels up through callbacks, from RecordButton
 * and InputBar to ChatController, whose send() passes it to the messaging service. Sent messages,
 * failed ones and those the Listener hears of all end in append(), while the history requested in
 * viewDidLoad() is merged in when it comes. m_rows, m_ids and m_heights change together: the IDs
 * keep out duplicates and the heights run parallel to the rows. Service and timer callbacks hold
 * the controller weakly, as they may fire after it is gone.
 */
#include "platform/sdk/chatkit/ChatController.h"

#include "platform/sdk/chatkit/ChatKitConfig.h"
#include "platform/sdk/chatkit/ChatTime.h"
#include "platform/sdk/chatkit/ConversationList.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace chatkit {

using ui::Color;
using ui::Control;
namespace ControlEvent = ui::ControlEvent;
namespace ControlState = ui::ControlState;
using ui::ButtonType;
using ui::ReturnKeyType;
using ui::Screen;
using ui::TableViewCellSeparatorStyle;
using ui::TableViewCellStyle;
using ui::TableViewScrollPosition;
using ui::TextAlignment;

// --- RecordButton

std::shared_ptr<RecordButton> RecordButton::create(Rect frame)
{
    // The handlers below get the button as their argument instead of capturing it, so the button
    // holds no reference to itself.
    auto button = std::make_shared<RecordButton>(frame);
    // A finger on the control: down starts, up inside sends, anything else drops.
    button->addTarget(ControlEvent::TouchDown, [](Control& c) { static_cast<RecordButton&>(c).pressed(); });
    button->addTarget(ControlEvent::TouchUpInside, [](Control& c) { static_cast<RecordButton&>(c).releasedInside(); });
    button->addTarget(ControlEvent::TouchUpOutside | ControlEvent::TouchCancel, [](Control& c) { static_cast<RecordButton&>(c).cancel(); });
    return button;
}

RecordButton::RecordButton(Rect frame)
    : Button(ButtonType::Custom, frame)
{
    setIdentifier("recordButton");
    setTitle("按住 说话");
    setTitle("松开 发送", ControlState::Selected);
    setTitleColor(Color::rgba(0.11, 0.15, 0.24)); // dark on the bar's white field
    layer().cornerRadius = 4;
}

RecordButton::~RecordButton() = default;

void RecordButton::pressed()
{
    // A second press during a recording is ignored, so the start time and the timer remain those
    // of the first.
    if (m_recording)
        return;
    m_recording = true;
    m_start = core::Clock::shared().now();
    setSelected(true);
    // Ties the timer to this recording. Without the number, a press at 0 s, a cancel at 10 s and a
    // new press at 20 s would let the first timer, due at 60 s, end the second recording after 40
    // s.
    const uint64_t number = ++m_recordingNumber;
    std::weak_ptr<View> weak = weak_from_this();
    core::RunLoop::main().postAfter(kLongestVoiceSeconds, [weak, number] {
        auto self = std::static_pointer_cast<RecordButton>(weak.lock());
        if (self && self->m_recording && self->m_recordingNumber == number)
            self->finish();
    });
}

void RecordButton::releasedInside()
{
    // When the timer has already ended the recording, the finger's later release finds m_recording
    // false and nothing is sent twice.
    if (m_recording)
        finish();
}

void RecordButton::cancel()
{
    // The pending timer is not stopped; it finds m_recording false, or a newer number, and does
    // nothing. Neither callback is called.
    m_recording = false;
    setSelected(false);
}

void RecordButton::finish()
{
    // The state is cleared before the callbacks, so they find the button idle and may start
    // another recording.
    m_recording = false;
    setSelected(false);
    // The timer may fire a little late, so the length is capped: 60.02 s counts as 60. A hold of
    // 0.9 s goes to tooShort, one of exactly 1 s to finished.
    const double held = std::min(core::Clock::shared().now() - m_start, kLongestVoiceSeconds);
    if (held < kShortestVoiceSeconds) {
        if (tooShort)
            tooShort();
        return;
    }
    if (finished)
        finished(held);
}

// --- InputBar

std::shared_ptr<InputBar> InputBar::create(Rect frame)
{
    auto bar = std::make_shared<InputBar>(frame);
    bar->build();
    return bar;
}

InputBar::InputBar(Rect frame)
    : View(frame)
{
    setIdentifier("inputBar");
}

void InputBar::build()
{
    setBackgroundColor(Color::rgba(0.96, 0.96, 0.96));
    switchButton = Button::create(ButtonType::Custom);
    switchButton->setIdentifier("switchButton");
    // A microphone to speak, a keyboard to type again: pictures, as the phone's input bar shows.
    switchButton->setImage(ui::Image::named("chat_voice"));
    switchButton->setImage(ui::Image::named("chat_keyboard"), ControlState::Selected);
    // The bar owns its controls, so their handlers capture a bare this; a shared_ptr would make a
    // cycle that keeps the bar alive.
    switchButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { setVoiceMode(!m_voiceMode); });
    addSubview(switchButton);

    inputTextField = TextField::create();
    inputTextField->setIdentifier("inputTextField");
    inputTextField->setPlaceholder("说点什么...");
    inputTextField->setBackgroundColor(Color::whiteColor());
    inputTextField->layer().cornerRadius = 4;
    inputTextField->leftView = View::create(Rect(0, 0, 10, 36)); // the text's inset from the field's edge
    inputTextField->leftViewMode = ui::TextFieldViewMode::Always;
    inputTextField->returnKeyType = ReturnKeyType::Send;
    inputTextField->addTarget(ControlEvent::EditingChanged, [this](Control&) { updateSendButton(); });
    inputTextField->addTarget(ControlEvent::EditingDidEndOnExit, [this](Control&) { send(); });
    addSubview(inputTextField);

    recordButton = RecordButton::create();
    recordButton->setBackgroundColor(Color::whiteColor());
    recordButton->setHidden(true);
    addSubview(recordButton);

    sendButton = Button::create(ButtonType::Custom);
    sendButton->setIdentifier("sendButton");
    sendButton->setTitle("发送");
    sendButton->setTitleColor(Color::whiteColor());
    sendButton->titleLabel().setFont(ui::Font::system(15));
    sendButton->setBackgroundColor(ChatKitConfig::shared().ownBubbleColor);
    sendButton->layer().cornerRadius = 4;
    sendButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { send(); });
    addSubview(sendButton);
    // The field starts empty and no edit has happened yet, so the send button's first state has to
    // be set by hand.
    updateSendButton();
    layoutSubviews();
}

void InputBar::layoutSubviews()
{
    View::layoutSubviews();
    // Before build() has run there are no controls to place.
    if (!switchButton)
        return;
    const double width = bounds().width();
    switchButton->setFrame(Rect(8, 8, 36, 36));
    // At a width of 375 the field runs from 52 to 305 and the send button from 313 to 367, leaving
    // a margin of 8. The record control also ends at 367. On a very narrow bar the max() keeps the
    // widths from going negative.
    inputTextField->setFrame(Rect(52, 8, std::max(0.0, width - 52 - 70), 36));
    sendButton->setFrame(Rect(width - 62, 8, 54, 36));
    // The hold-to-talk control spans what the field and the send button take in text mode.
    recordButton->setFrame(Rect(52, 8, std::max(0.0, width - 52 - 8), 36));
}

void InputBar::setVoiceMode(bool voice)
{
    m_voiceMode = voice;
    switchButton->setSelected(voice);
    recordButton->setHidden(!voice);
    inputTextField->setHidden(voice);
    sendButton->setHidden(voice);
    // Hiding the field does not by itself end its editing, so the focus is given up here to send
    // the keyboard away. Text already typed stays in the field for the return to text mode.
    if (voice)
        inputTextField->resignFirstResponder();
}

namespace {
    // An empty string gives npos too, so it counts as blank. Only these four characters are
    // blanks; a full-width space counts as text.
    bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }
}

void InputBar::updateSendButton()
{
    sendButton->setEnabled(!blank(inputTextField->text()));
}

void InputBar::send()
{
    std::string text = inputTextField->text();
    if (blank(text))
        return;
    // The field is emptied before the callback, which gets the copy taken above, exactly as typed
    // with any outer spaces. The button is updated by hand so as not to rely on setText() raising
    // EditingChanged.
    inputTextField->setText("");
    updateSendButton();
    if (sendText)
        sendText(text);
}

// --- InputController

InputBar& InputController::inputBar()
{
    // m_bar is made in loadView(), so the view is loaded first; this lets callers reach the bar
    // before it is on screen.
    loadViewIfNeeded();
    return *m_bar;
}

void InputController::loadView()
{
    const double width = Screen::bounds().width();
    // The width is provisional, but the height lasts: ChatController reads it back from the frame
    // when it places the bar. It is the 36 of the controls with 8 above and below.
    m_bar = InputBar::create(Rect(0, 0, width, 52));
    setView(m_bar);
}

// --- ChatController

class ChatController::Listener : public im::AdvancedMsgListener {
public:
    explicit Listener(ChatController* owner)
        : m_owner(owner)
    {
    }
    void onRecvNewMessage(const im::Message& message) override
    {
        if (m_owner && m_owner->belongs(message))
            m_owner->append(message);
    }
    void detach() { m_owner = nullptr; }

private:
    // A bare pointer, since a shared_ptr would make a cycle with m_listener. The controller's
    // destructor clears it through detach(), so a listener that the service still holds then
    // ignores new messages.
    ChatController* m_owner;
};

std::string rowContent(const im::Message& message)
{
    switch (message.elemType) {
    case im::ElemType::Text:
        return message.text;
    case im::ElemType::Sound:
        return "[语音] " + std::to_string(message.duration) + "\"";
    case im::ElemType::Image:
        return "[图片]";
    case im::ElemType::Video:
        return "[视频]";
    case im::ElemType::File:
        return "[文件]";
    case im::ElemType::Location:
        return "[位置]";
    case im::ElemType::Face:
        return "[表情]";
    default:
        return std::string("[") + im::elemTypeName(message.elemType) + "]";
    }
}

std::shared_ptr<ChatController> ChatController::create(Conversation conversation)
{
    return std::make_shared<ChatController>(std::move(conversation));
}

ChatController::ChatController(Conversation conversation)
    : m_conversation(std::move(conversation))
{
}

ChatController::~ChatController()
{
    if (m_listener)
        m_listener->detach();
}

InputController& ChatController::inputController()
{
    // Made on first use, so an owner can reach the input controller before the chat's view loads.
    if (!m_input)
        m_input = std::make_shared<InputController>();
    return *m_input;
}

void ChatController::loadView()
{
    setView(View::create(Screen::bounds()));
}

namespace {
    const Color kListGround = Color::rgb255(0xF1, 0xF2, 0xF4);
}

void ChatController::viewDidLoad()
{
    const Rect bounds = view()->bounds();
    view()->setBackgroundColor(kListGround);
    InputController& input = inputController();
    // The platform's order for embedding a screen: add the child controller, put its view in the
    // tree, then tell it that the move is done.
    addChildViewController(m_input);
    InputBar& bar = input.inputBar();
    const double barHeight = bar.frame().height();
    bar.setFrame(Rect(0, bounds.height() - barHeight, bounds.width(), barHeight));
    view()->addSubview(input.view());
    input.didMoveToParentViewController(this);

    messageList = TableView::create(Rect(0, 0, bounds.width(), bounds.height() - barHeight));
    messageList->setIdentifier("messageList");
    messageList->setBackgroundColor(kListGround);
    messageList->separatorStyle = TableViewCellSeparatorStyle::None;
    messageList->allowsSelection = false;
    messageList->registerCellClass<MessageCell>(MessageCell::kReuseIdentifier);
    messageList->setDataSource(this);
    messageList->setDelegate(this);
    view()->addSubview(messageList);

    noticeLabel = Label::create(Rect(40, bounds.height() - barHeight - 44, bounds.width() - 80, 36));
    noticeLabel->setIdentifier("noticeLabel");
    noticeLabel->setTextAlignment(TextAlignment::Center);
    noticeLabel->setBackgroundColor(Color::rgba(0, 0, 0, 0.6));
    noticeLabel->setTextColor(Color::whiteColor());
    noticeLabel->layer().cornerRadius = 6;
    noticeLabel->setClipsToBounds(true);
    noticeLabel->setHidden(true);
    // Added last so that the notice lies over the list.
    view()->addSubview(noticeLabel);

    // The bar and its button belong to this controller, so strong captures in their callbacks
    // would make a cycle. shared_from_this() also requires that a shared_ptr owns the controller
    // by now.
    std::weak_ptr<ChatController> weak = std::static_pointer_cast<ChatController>(shared_from_this());
    bar.sendText = [weak](const std::string& text) {
        if (auto self = weak.lock())
            self->sendText(text);
    };
    bar.recordButton->finished = [weak](double seconds) {
        if (auto self = weak.lock())
            self->sendVoice(seconds);
    };
    bar.recordButton->tooShort = [weak] {
        if (auto self = weak.lock())
            self->showNotice("说话时间太短");
    };

    // The keyboard's notifications carry its final frame; the bar follows it there.
    auto& center = core::NotificationCenter::defaultCenter();
    m_keyboardShow = center.addObserver(ui::Keyboard::WillShowNotification, [this](const core::Notification& n) { keyboardWillMove(n, true); });
    m_keyboardHide = center.addObserver(ui::Keyboard::WillHideNotification, [this](const core::Notification& n) { keyboardWillMove(n, false); });
    // A keyboard that is already up when the chat opens has made its announcement, so its frame is
    // read here for the first layout.
    if (ui::Keyboard::shared().isVisible())
        m_keyboardFrame = ui::Keyboard::shared().frame();

    m_listener = std::make_shared<Listener>(this);
    auto& service = im::IMManager::shared();
    // Registered before the history is requested, so a message arriving in between is not missed.
    // One that comes both ways is dropped by its ID in the merge.
    service.addAdvancedMsgListener(m_listener);
    markRead();
    service.getHistory(
        m_conversation.userID, m_conversation.groupID, 20, [weak](const std::vector<im::Message>& latest) {
        auto self = weak.lock();
        if (!self)
            return;
        // Newest first from the service; the list reads oldest first. Messages that arrived
        // meanwhile (and failed sends) are already shown and stay after them.
        std::vector<ChatRow> arrived = std::move(self->m_rows);
        // Both start empty, so the history goes in first and the rows shown so far are then
        // checked against its IDs.
        self->m_rows.clear();
        self->m_ids.clear();
        for (auto it = latest.rbegin(); it != latest.rend(); ++it) {
            ChatRow row = self->rowFor(*it);
            // insert() reports false for an ID already present. A history of A, B, C with C and D
            // already shown gives A, B, C, D.
            if (self->m_ids.insert(row.msgID).second)
                self->m_rows.push_back(std::move(row));
        }
        for (auto& row : arrived)
            if (self->m_ids.insert(row.msgID).second)
                self->m_rows.push_back(std::move(row));
        // Time lines follow the order the rows now have.
        for (size_t i = 0; i < self->m_rows.size(); ++i) {
            ChatRow& row = self->m_rows[i];
            // The gap is taken from the row before, not from the last time line: messages 4
            // minutes apart show no line after the first, however long the run.
            row.showsTime = i == 0 || row.timestamp - self->m_rows[i - 1].timestamp >= kTimeLineGap;
            self->place(row);
        }
        // Rows may have moved to new indexes and changed their time lines, so the old measurements
        // no longer fit; -1 has them measured again on demand.
        self->m_heights.assign(self->m_rows.size(), -1);
        self->messageList->reloadData();
        self->scrollToBottom();
        self->markRead(); }, [weak](const im::Error& error) {
        core::log("chat history failed: %d %s", error.code, error.desc.c_str());
        if (auto self = weak.lock())
            self->showNotice("消息加载失败"); });
}

void ChatController::viewDidLayoutSubviews()
{
    if (!messageList)
        return;
    // Asked before placeBar() resizes the list, because a new height changes the maximum offset
    // and with it the answer.
    const bool bottom = isAtBottom();
    placeBar();
    if (bottom)
        scrollToBottom();
}

void ChatController::placeBar()
{
    const Rect bounds = view()->bounds();
    InputBar& bar = inputController().inputBar();
    const double barHeight = bar.frame().height();
    // In a view 800 high with 300 covered and a bar of 52, the bar's top is 448. The list is then
    // 448 high and the notice runs from 404 to 440, just above the bar.
    const double barTop = std::max(0.0, bounds.height() - keyboardOverlap() - barHeight);
    bar.setFrame(Rect(0, barTop, bounds.width(), barHeight));
    messageList->setFrame(Rect(0, 0, bounds.width(), barTop));
    noticeLabel->setFrame(Rect(40, barTop - 44, bounds.width() - 80, 36));
}

double ChatController::keyboardOverlap()
{
    if (!m_keyboardFrame || !isViewLoaded())
        return 0;
    // The keyboard's frame is the window's; the chat may sit anywhere in it (below a banner, in
    // a container), so only the part over the view counts.
    const Rect bounds = view()->bounds();
    const Rect keyboard = view()->convertRectFrom(*m_keyboardFrame, nullptr);
    if (keyboard.width() <= 0 || keyboard.height() <= 0)
        return 0;
    // Take a view 700 high whose top is 100 down the window, and a keyboard starting at 500 in the
    // window: that is 400 in the view, so 300 is covered. A keyboard wholly below the view gives
    // 0.
    return std::clamp(bounds.height() - keyboard.minY(), 0.0, bounds.height());
}

void ChatController::keyboardWillMove(const core::Notification& notification, bool showing)
{
    // Either value may be absent from the notification. The frame then comes from the keyboard
    // itself and the duration from the standard one.
    const auto* end = notification.info<Rect>(ui::Keyboard::FrameEndKey);
    const auto* duration = notification.info<double>(ui::Keyboard::DurationKey);
    if (showing)
        m_keyboardFrame = end ? *end : ui::Keyboard::shared().frame();
    else
        m_keyboardFrame.reset();
    if (!messageList)
        return;
    // Coming up, the user is about to write: the newest message stays in view above the bar.
    // Going down, a list that was at its bottom stays there; one scrolled up to read stays put.
    const bool follow = showing || isAtBottom();
    // follow is settled before this block, since placeBar() changes the list's height and
    // isAtBottom() would then answer for the new one.
    ui::Animation::animate(duration ? *duration : ui::Keyboard::AnimationDuration, [this, follow] {
        placeBar();
        if (follow)
            scrollToBottom();
    });
}

bool ChatController::belongs(const im::Message& message) const
{
    // A group ID decides alone when it is set. Otherwise the other user may be the message's
    // sender or its userID, and the empty groupID keeps out what the same person writes in groups.
    if (!m_conversation.groupID.empty())
        return message.groupID == m_conversation.groupID;
    return message.groupID.empty() && (message.sender == m_conversation.userID || message.userID == m_conversation.userID);
}

ChatRow ChatController::rowFor(const im::Message& message) const
{
    ChatRow row;
    row.msgID = message.msgID;
    row.sender = message.sender;
    row.timestamp = message.timestamp;
    auto& service = im::IMManager::shared();
    row.mine = message.sender == service.getLoginUser();
    auto profile = service.userProfile(message.sender);
    // The user's own nickname comes first for own messages, then the nickname in the sender's
    // profile, and last the bare sender ID, so a missing profile still leaves a name to show.
    if (row.mine && !service.selfNickName().empty())
        row.senderName = service.selfNickName();
    else
        row.senderName = profile && !profile->nickName.empty() ? profile->nickName : message.sender;
    row.faceURL = row.mine ? service.selfFaceURL() : (profile ? profile->faceURL : std::string());
    row.content = rowContent(message);
    row.showsName = !m_conversation.groupID.empty() && !row.mine;
    if (message.elemType == im::ElemType::Sound) {
        row.kind = ChatRowKind::Voice;
        row.duration = message.duration;
    } else if (message.elemType == im::ElemType::GroupTips) {
        row.kind = ChatRowKind::Tip;
        // rowContent() has no case for group tips and would give just the type's name in brackets,
        // so the message's own text replaces it.
        row.content = message.text;
    }
    return row;
}

void ChatController::place(ChatRow& row) const
{
    const double now = core::Clock::shared().now();
    // The text is worked out once, against the clock and zone of this moment, so a later
    // setTimeZone() affects only rows placed after it. Whether the line shows is the caller's
    // decision, in showsTime.
    row.timeText = messageTimeText(row.timestamp, now, m_zone);
}

void ChatController::append(const im::Message& message)
{
    // Only looks the ID up, which saves building a row for a duplicate; the other append() records
    // it.
    if (!message.msgID.empty() && m_ids.count(message.msgID))
        return;
    append(rowFor(message));
}

void ChatController::append(ChatRow row)
{
    // A row without an ID cannot be compared with others, so it is added without a check.
    if (!row.msgID.empty() && !m_ids.insert(row.msgID).second)
        return;
    // Rows stay in order of arrival and are not sorted by time. One older than the row before it
    // gives a negative gap and so no time line.
    row.showsTime = m_rows.empty() || row.timestamp - m_rows.back().timestamp >= kTimeLineGap;
    place(row);
    // Asked before the row goes in, as the longer content would move the bottom away. row.mine is
    // read here too because the row is moved from next.
    const bool follow = !messageList || isAtBottom() || row.mine;
    m_rows.push_back(std::move(row));
    // Rows and heights both grow before the table is told, since it asks this object for the count
    // and the new row's height.
    m_heights.push_back(-1);
    if (!messageList)
        return;
    messageList->insertRowsAtIndexPaths({ IndexPath(0, static_cast<long>(m_rows.size()) - 1) });
    // At the bottom the list follows; scrolled up to read, it stays where it is (the user's own
    // message brings it down).
    if (follow)
        scrollToBottom();
    // A message that arrives while the chat is covered stays unread until it shows again.
    if (isShown())
        markRead();
}

void ChatController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    markRead();
}

bool ChatController::isShown() const
{
    for (const ui::ViewController* screen = this; screen; screen = screen->parentViewController())
        if (screen->isAppeared())
            return true;
    return false;
}

bool ChatController::isAtBottom() const
{
    if (!messageList)
        return true;
    // Within 2 of the end counts as the bottom: with a maximum offset of 1000, 998 still follows
    // new messages and 997 does not. Pulling past the end counts as well.
    return messageList->contentOffset().y >= messageList->maximumOffsetY() - 2;
}

void ChatController::scrollToBottom()
{
    // With no rows the index below would be -1.
    if (!messageList || m_rows.empty())
        return;
    // Not animated, so an isAtBottom() check soon after sees the final offset and not one on the
    // way.
    messageList->scrollToRowAtIndexPath(IndexPath(0, static_cast<long>(m_rows.size()) - 1), TableViewScrollPosition::Bottom, false);
}

void ChatController::markRead()
{
    im::IMManager::shared().markConversationRead(m_conversation.userID, m_conversation.groupID);
}

double ChatController::heightForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // A negative row becomes a huge index in this cast, so the range check below also catches it.
    const size_t index = static_cast<size_t>(path.row);
    if (index >= m_rows.size())
        return 0;
    const double width = table.bounds().width();
    // Text wraps differently at another width, so a new width drops all the measurements. A count
    // that does not match the rows does the same, which keeps the index below in range.
    if (width != m_heightsWidth || m_heights.size() != m_rows.size()) {
        m_heightsWidth = width;
        m_heights.assign(m_rows.size(), -1);
    }
    double& height = m_heights[index];
    if (height < 0)
        height = layoutMessage(m_rows[index], width).height;
    return height;
}

std::shared_ptr<TableViewCell> ChatController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // The cast relies on viewDidLoad() having registered MessageCell under this identifier.
    auto cell = std::static_pointer_cast<MessageCell>(table.dequeueReusableCell(MessageCell::kReuseIdentifier, path));
    cell->configure(m_rows.at(static_cast<size_t>(path.row)), im::IMManager::shared().selfFaceURL());
    return cell;
}

void ChatController::sendText(const std::string& text)
{
    im::Message message;
    message.elemType = im::ElemType::Text;
    message.text = text;
    send(std::move(message));
}

void ChatController::sendVoice(double seconds)
{
    im::Message message;
    message.elemType = im::ElemType::Sound;
    message.text = "[语音]";
    // Rounds to whole seconds, halves upward: 1.4 gives 1 and 2.5 gives 3. The lower bound matters
    // for direct callers, whose 0.3 would otherwise become 0.
    message.duration = std::max<int64_t>(1, std::llround(seconds));
    send(std::move(message));
}

void ChatController::send(im::Message message)
{
    std::weak_ptr<ChatController> weak = std::static_pointer_cast<ChatController>(shared_from_this());
    // What the list shows if the send fails: the message as it was, marked.
    im::Message attempted = message;
    // The sender is filled in on the copy so that rowFor() can find the user's name and picture if
    // the send fails.
    attempted.sender = im::IMManager::shared().getLoginUser();
    // No row appears until the service answers. Success appends the message as the service returns
    // it, with its ID; failure appends the copy. The result is reported even when the chat has
    // closed meanwhile.
    im::IMManager::shared().sendMessage(
        std::move(message), m_conversation.userID, m_conversation.groupID,
        [weak](const im::Message& sent) {
            if (auto self = weak.lock())
                self->append(sent);
            SendResultNotifier::shared().report(sent.msgID, true);
        },
        [weak, attempted](const im::Error& error) {
            core::log("chat send failed: %d %s", error.code, error.desc.c_str());
            // Static, so the count runs on across chats and local IDs do not repeat while the
            // program runs: local-1, local-2 and so on.
            static uint64_t failed = 0;
            const std::string localID = "local-" + std::to_string(++failed);
            if (auto self = weak.lock()) {
                ChatRow row = self->rowFor(attempted);
                row.msgID = localID;
                // Set outright, because rowFor() compares the sender with whoever is signed in
                // now, which may have changed since the send.
                row.mine = true;
                row.showsName = false;
                row.failed = true;
                // The row goes to the end of the list, so it takes the time of the failure; the
                // gap to the row before then comes out right.
                row.timestamp = core::Clock::shared().now();
                self->append(std::move(row));
                self->showNotice("发送失败");
            }
            SendResultNotifier::shared().report(localID, false);
        });
}

void ChatController::showNotice(const std::string& text)
{
    if (!noticeLabel)
        return;
    noticeLabel->setText(text);
    noticeLabel->setHidden(false);
    // Lets only the newest notice's timer hide the label. With notices at 0 s and 1.5 s, the timer
    // due at 2 s does nothing and the second notice stays until 3.5 s.
    const uint64_t number = ++m_noticeNumber;
    std::weak_ptr<ChatController> weak = std::static_pointer_cast<ChatController>(shared_from_this());
    core::RunLoop::main().postAfter(2, [weak, number] {
        if (auto self = weak.lock(); self && self->m_noticeNumber == number)
            self->noticeLabel->setHidden(true);
    });
}

}
