#include "platform/sdk/chatkit/ChatController.h"

#include "platform/sdk/chatkit/ConversationList.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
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
    if (m_recording)
        return;
    m_recording = true;
    m_start = core::Clock::shared().now();
    setSelected(true);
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
    if (m_recording)
        finish();
}

void RecordButton::cancel()
{
    m_recording = false;
    setSelected(false);
}

void RecordButton::finish()
{
    m_recording = false;
    setSelected(false);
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
    const double width = bounds().width();
    setBackgroundColor(Color::rgba(0.96, 0.96, 0.96));
    switchButton = Button::create(ButtonType::Custom, Rect(8, 8, 36, 36));
    switchButton->setIdentifier("switchButton");
    // A microphone to speak, a keyboard to type again: pictures, as the phone's input bar shows.
    switchButton->setImage(ui::Image::named("chat_voice"));
    switchButton->setImage(ui::Image::named("chat_keyboard"), ControlState::Selected);
    switchButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { setVoiceMode(!m_voiceMode); });
    addSubview(switchButton);

    inputTextField = TextField::create(Rect(52, 8, width - 52 - 70, 36));
    inputTextField->setIdentifier("inputTextField");
    inputTextField->setPlaceholder("说点什么...");
    inputTextField->setBackgroundColor(Color::whiteColor());
    inputTextField->returnKeyType = ReturnKeyType::Send;
    addSubview(inputTextField);

    recordButton = RecordButton::create(inputTextField->frame());
    recordButton->setBackgroundColor(Color::whiteColor());
    recordButton->setHidden(true);
    addSubview(recordButton);

    sendButton = Button::create(ButtonType::Custom, Rect(width - 62, 8, 54, 36));
    sendButton->setIdentifier("sendButton");
    sendButton->setTitle("发送");
    sendButton->setTitleColor(Color::rgba(0.11, 0.15, 0.24));
    sendButton->addTarget(ControlEvent::TouchUpInside, [this](Control&) { send(); });
    addSubview(sendButton);
}

void InputBar::setVoiceMode(bool voice)
{
    m_voiceMode = voice;
    switchButton->setSelected(voice);
    recordButton->setHidden(!voice);
    inputTextField->setHidden(voice);
    sendButton->setHidden(voice);
    if (voice)
        inputTextField->resignFirstResponder();
}

void InputBar::send()
{
    std::string text = inputTextField->text();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    inputTextField->setText("");
    if (sendText)
        sendText(text);
}

// --- InputController

InputBar& InputController::inputBar()
{
    loadViewIfNeeded();
    return *m_bar;
}

void InputController::loadView()
{
    const double width = Screen::bounds().width();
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
    if (!m_input)
        m_input = std::make_shared<InputController>();
    return *m_input;
}

void ChatController::loadView()
{
    setView(View::create(Screen::bounds()));
}

void ChatController::viewDidLoad()
{
    const Rect bounds = view()->bounds();
    view()->setBackgroundColor(Color::whiteColor());
    InputController& input = inputController();
    addChildViewController(m_input);
    InputBar& bar = input.inputBar();
    const double barHeight = bar.frame().height();
    bar.setFrame(Rect(0, bounds.height() - barHeight, bounds.width(), barHeight));
    view()->addSubview(input.view());
    input.didMoveToParentViewController(this);

    messageList = TableView::create(Rect(0, 0, bounds.width(), bounds.height() - barHeight));
    messageList->setIdentifier("messageList");
    messageList->separatorStyle = TableViewCellSeparatorStyle::None;
    messageList->allowsSelection = false;
    messageList->setDataSource(this);
    messageList->setDelegate(this);
    view()->addSubview(messageList);

    noticeLabel = Label::create(Rect(40, bounds.height() - barHeight - 44, bounds.width() - 80, 36));
    noticeLabel->setIdentifier("noticeLabel");
    noticeLabel->setTextAlignment(TextAlignment::Center);
    noticeLabel->setBackgroundColor(Color::rgba(0, 0, 0, 0.6));
    noticeLabel->setTextColor(Color::whiteColor());
    noticeLabel->setHidden(true);
    view()->addSubview(noticeLabel);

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

    m_listener = std::make_shared<Listener>(this);
    auto& service = im::IMManager::shared();
    service.addAdvancedMsgListener(m_listener);
    service.getHistory(
        m_conversation.userID, m_conversation.groupID, 20, [weak](const std::vector<im::Message>& latest) {
        auto self = weak.lock();
        if (!self)
            return;
        // Newest first from the service; the list reads oldest first. Messages that arrived
        // meanwhile are already shown.
        std::vector<ChatRow> arrived = std::move(self->m_rows);
        self->m_rows.clear();
        for (auto it = latest.rbegin(); it != latest.rend(); ++it)
            self->append(*it);
        for (auto& row : arrived)
            if (std::none_of(self->m_rows.begin(), self->m_rows.end(), [&](const ChatRow& r) { return r.msgID == row.msgID; }))
                self->m_rows.push_back(std::move(row));
        self->messageList->reloadData(); }, [weak](const im::Error& error) {
        core::log("chat history failed: %d %s", error.code, error.desc.c_str());
        if (auto self = weak.lock())
            self->showNotice("消息加载失败"); });
}

void ChatController::viewDidLayoutSubviews()
{
    if (!messageList)
        return;
    const Rect bounds = view()->bounds();
    InputBar& bar = inputController().inputBar();
    const double barHeight = bar.frame().height();
    bar.setFrame(Rect(0, bounds.height() - barHeight, bounds.width(), barHeight));
    messageList->setFrame(Rect(0, 0, bounds.width(), bounds.height() - barHeight));
    noticeLabel->setFrame(Rect(40, bounds.height() - barHeight - 44, bounds.width() - 80, 36));
}

bool ChatController::belongs(const im::Message& message) const
{
    if (!m_conversation.groupID.empty())
        return message.groupID == m_conversation.groupID;
    return message.groupID.empty() && (message.sender == m_conversation.userID || message.userID == m_conversation.userID);
}

void ChatController::append(const im::Message& message)
{
    ChatRow row;
    row.msgID = message.msgID;
    row.sender = message.sender;
    auto& service = im::IMManager::shared();
    row.mine = message.sender == service.getLoginUser();
    auto profile = service.userProfile(message.sender);
    if (row.mine && !service.selfNickName().empty())
        row.senderName = service.selfNickName();
    else
        row.senderName = profile && !profile->nickName.empty() ? profile->nickName : message.sender;
    row.content = rowContent(message);
    if (std::any_of(m_rows.begin(), m_rows.end(), [&](const ChatRow& r) { return !r.msgID.empty() && r.msgID == row.msgID; }))
        return;
    m_rows.push_back(std::move(row));
    if (messageList) {
        messageList->reloadData();
        messageList->scrollToRowAtIndexPath(IndexPath(0, static_cast<long>(m_rows.size()) - 1), TableViewScrollPosition::Bottom, false);
    }
}

std::shared_ptr<TableViewCell> ChatController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCell("ChatRow");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "ChatRow");
    const ChatRow& row = m_rows.at(static_cast<size_t>(path.row));
    cell->textLabel().setText(row.senderName);
    cell->detailTextLabel().setText(row.content);
    cell->textLabel().setTextAlignment(row.mine ? TextAlignment::Right : TextAlignment::Left);
    cell->detailTextLabel().setTextAlignment(row.mine ? TextAlignment::Right : TextAlignment::Left);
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
    message.duration = std::max<int64_t>(1, std::llround(seconds));
    send(std::move(message));
}

void ChatController::send(im::Message message)
{
    std::weak_ptr<ChatController> weak = std::static_pointer_cast<ChatController>(shared_from_this());
    im::IMManager::shared().sendMessage(
        std::move(message), m_conversation.userID, m_conversation.groupID,
        [weak](const im::Message& sent) {
            if (auto self = weak.lock())
                self->append(sent);
            SendResultNotifier::shared().report(sent.msgID, true);
        },
        [weak](const im::Error& error) {
            core::log("chat send failed: %d %s", error.code, error.desc.c_str());
            if (auto self = weak.lock())
                self->showNotice("发送失败");
            static uint64_t failed = 0;
            SendResultNotifier::shared().report("local-" + std::to_string(++failed), false);
        });
}

void ChatController::showNotice(const std::string& text)
{
    if (!noticeLabel)
        return;
    noticeLabel->setText(text);
    noticeLabel->setHidden(false);
    const uint64_t number = ++m_noticeNumber;
    std::weak_ptr<ChatController> weak = std::static_pointer_cast<ChatController>(shared_from_this());
    core::RunLoop::main().postAfter(2, [weak, number] {
        if (auto self = weak.lock(); self && self->m_noticeNumber == number)
            self->noticeLabel->setHidden(true);
    });
}

}
