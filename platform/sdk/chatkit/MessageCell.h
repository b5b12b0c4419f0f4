#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

namespace chatkit {

enum class ChatRowKind { Text,
    Voice,
    Tip };

// One row of the message list.
struct ChatRow {
    std::string msgID;
    std::string sender; // user id
    std::string senderName; // nickname at the service, or the user id
    std::string faceURL; // the sender's picture at the service
    std::string content; // the whole text, "[语音] N\"" for a voice message, "[kind]" otherwise
    ChatRowKind kind = ChatRowKind::Text;
    int64_t duration = 0; // seconds of a voice message
    double timestamp = 0;
    bool mine = false;
    bool failed = false; // an own message that did not go out
    bool showsName = false; // a peer's message in a group
    bool showsTime = false; // a time line above it
    std::string timeText;
};

// Where everything of a row goes, at a table width: what the cell draws and the height the list
// keeps for the row.
struct MessageLayout {
    double height = 0;
    ui::Rect time; // empty without a time line
    ui::Rect avatar;
    ui::Rect name; // empty without a name
    ui::Rect bubble;
    ui::Rect content; // in the bubble: the text, or a voice message's length
    ui::Rect soundMark; // in the bubble (voice messages)
    ui::Rect failedMark; // beside the bubble (failed own messages)
    ui::Rect tip; // tips: the centred text
};

// Sizes of the message list, in points.
namespace metrics {
    inline constexpr double kRowPadding = 8; // above and below each row
    inline constexpr double kTimeLineHeight = 28;
    inline constexpr double kEdge = 12; // the avatar's distance from the side
    inline constexpr double kAvatarSize = 40;
    inline constexpr double kAvatarGap = 8; // between the avatar and the bubble
    inline constexpr double kNameHeight = 18;
    inline constexpr double kBubblePadH = 12;
    inline constexpr double kBubblePadV = 10;
    inline constexpr double kBubbleMaxShare = 0.7; // of the list's width
    inline constexpr double kVoiceMinWidth = 72;
    inline constexpr double kVoiceMaxShare = 0.55; // of the list's width
    inline constexpr double kTipInset = 40;
}
double textFontSize();

// The bubble's widest extent at a list width.
double bubbleMaxWidth(double width);
// A voice bubble's width for its length in seconds: longer messages are wider, from the least
// width for 1 s up to the bound at 60 s.
double voiceBubbleWidth(int64_t seconds, double width);
MessageLayout layoutMessage(const ChatRow& row, double width);

// The bubble of a message: its text, or a voice message's sound mark and length. A voice bubble
// tells dumps and screen readers what it is ("[语音] 3\"").
class BubbleView : public ui::View {
public:
    BubbleView();
    std::string content; // a voice message's description; empty for a text
    std::vector<std::string> shownTexts() const override { return content.empty() ? std::vector<std::string> {} : std::vector<std::string> { content }; }
    void describe(ui::ViewDescription& d) const override;
};

// A row of the message list: a time line, then the sender's avatar beside a bubble (peers on
// the left, with their name in a group; the user's own on the right), or a tip in small grey
// centred text.
class MessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MessageCell";
    MessageCell();

    void configure(const ChatRow& row, const std::string& ownFaceURL);
    void layoutSubviews() override;
    double fittingHeight(double width) override;

    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::ImageView> avatarView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<BubbleView> bubbleView;
    std::shared_ptr<ui::Label> contentLabel; // in the bubble
    std::shared_ptr<ui::ImageView> soundMark; // in the bubble
    std::shared_ptr<ui::Label> failedMark;
    std::shared_ptr<ui::Label> tipLabel;

private:
    ChatRow m_row;
};

}
