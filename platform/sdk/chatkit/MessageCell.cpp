/*
 * Lays out and draws one row of a conversation: a text bubble, a voice bubble or a centred tip,
 * with an optional time line above. layoutMessage() is a pure calculation from a row and a width,
 * and both the cell's height and its subviews' frames come from it, so the two agree as long as
 * the width is the same. configure() stores the row and fills the views; layoutSubviews() and
 * fittingHeight() then work from that stored row, so configure() has to come first.
 */
#include "platform/sdk/chatkit/MessageCell.h"

#include "platform/sdk/chatkit/ChatKitConfig.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/ViewDescription.h"

#include <algorithm>
#include <cmath>

namespace chatkit {

using ui::Color;
using ui::Font;
using ui::Rect;
using ui::TextMetrics;
using namespace metrics;

namespace {
    // The same font measures the text in layoutMessage() and draws it in contentLabel; using
    // different ones would make lines break in places the bubble wasn't sized for.
    const Font& textFont()
    {
        static const Font font = Font::system(16);
        return font;
    }
    const Font& smallFont()
    {
        static const Font font = Font::system(12);
        return font;
    }
    const Color kPeerInk = Color::rgb255(0x1D, 0x25, 0x3D);
    const Color kGreyInk = Color::rgb255(0x8E, 0x92, 0x9E);
    const Color kFailedRed = Color::rgb255(0xF5, 0x31, 0x31);
    constexpr double kMarkSize = 20;
}

double textFontSize() { return textFont().pointSize; }

double bubbleMaxWidth(double width) { return std::floor(width * kBubbleMaxShare); }

// Grows linearly from the minimum at 1 second to the maximum at 60. 30 seconds gives a share of 29
// / 59, about 0.49, so roughly half the extra width; 0 counts as 1 and 90 as 60.
double voiceBubbleWidth(int64_t seconds, double width)
{
    // On a narrow view the share of the width can fall below the minimum; max() then makes both
    // ends equal, so longer messages never get a smaller bubble.
    const double most = std::max(kVoiceMinWidth, std::floor(width * kVoiceMaxShare));
    const double share = (static_cast<double>(std::clamp<int64_t>(seconds, 1, 60)) - 1) / 59.0;
    return std::round(kVoiceMinWidth + (most - kVoiceMinWidth) * share);
}

// Frames for the content and the sound mark are relative to the bubble, since those views are its
// children; the others are relative to the cell. Parts a row doesn't have keep their default
// frame. y runs down the row, and each part shown moves it on.
MessageLayout layoutMessage(const ChatRow& row, double width)
{
    MessageLayout out;
    double y = kRowPadding;
    if (row.showsTime) {
        // The label is 8 shorter than the step added to y, which leaves a gap before what follows.
        out.time = Rect(0, y, width, kTimeLineHeight - 8);
        y += kTimeLineHeight;
    }
    if (row.kind == ChatRowKind::Tip) {
        // At least 1, so that a very narrow view never measures with a zero or negative width.
        const double most = std::max(1.0, width - 2 * kTipInset);
        const ui::Size size = TextMetrics::measure(row.content, smallFont(), most);
        const double w = std::min(most, std::ceil(size.width) + 2);
        out.tip = Rect(std::round((width - w) / 2), y, w, std::ceil(size.height));
        out.height = out.tip.maxY() + kRowPadding;
        return out;
    }
    const double avatarX = row.mine ? width - kEdge - kAvatarSize : kEdge;
    out.avatar = Rect(avatarX, y, kAvatarSize, kAvatarSize);
    const double sideX = kEdge + kAvatarSize + kAvatarGap; // the bubble's distance from its side
    double bubbleTop = y;
    if (row.showsName && !row.mine) {
        // The name is raised by 2 and is 4 shorter than its step, so it ends 6 above the bubble.
        // Only the bubble moves down; the avatar stays level with the name.
        out.name = Rect(sideX, y - 2, std::max(0.0, width - 2 * sideX), kNameHeight - 4);
        bubbleTop += kNameHeight;
    }
    // A voice bubble keeps this height, the same as the avatar's; a text bubble replaces it below.
    double bubbleWidth = 0, bubbleHeight = kAvatarSize;
    if (row.kind == ChatRowKind::Voice) {
        bubbleWidth = voiceBubbleWidth(row.duration, width);
        const double markY = (bubbleHeight - kMarkSize) / 2;
        const double lengthHeight = std::ceil(textFont().lineHeight());
        const double lengthY = std::round((bubbleHeight - lengthHeight) / 2);
        // What remains after both paddings, the mark and the gap of 4, so the length never runs
        // under the mark.
        const double lengthWidth = bubbleWidth - 2 * kBubblePadH - kMarkSize - 4;
        // The sound mark stands on the sender's side of the bubble, the length beside it.
        if (row.mine) {
            out.soundMark = Rect(bubbleWidth - kBubblePadH - kMarkSize, markY, kMarkSize, kMarkSize);
            out.content = Rect(kBubblePadH, lengthY, lengthWidth, lengthHeight);
        } else {
            out.soundMark = Rect(kBubblePadH, markY, kMarkSize, kMarkSize);
            out.content = Rect(kBubblePadH + kMarkSize + 4, lengthY, lengthWidth, lengthHeight);
        }
    } else {
        const double most = bubbleMaxWidth(width) - 2 * kBubblePadH;
        const ui::Size size = TextMetrics::measure(row.content, textFont(), most);
        // Asking for two lines is enough to learn whether the text wraps, whatever its full
        // length. For example, with 200 available, a single line measured at 50.3 becomes 51 + 2 =
        // 53 wide, while a wrapped text gets the full 200.
        const bool wraps = TextMetrics::lines(row.content, textFont(), most, 2).size() > 1;
        // A wrapped text takes the whole measure, so it breaks where it was measured; a text of
        // one line is given a little room for the drawn face.
        const double textWidth = wraps ? most : std::min(most, std::ceil(size.width) + 2);
        const double textHeight = std::max(textFont().lineHeight(), std::ceil(size.height));
        bubbleWidth = textWidth + 2 * kBubblePadH;
        // Short texts still get a bubble as tall as the avatar, and the content is then centred in
        // it vertically.
        bubbleHeight = std::max(kAvatarSize, textHeight + 2 * kBubblePadV);
        out.content = Rect(kBubblePadH, std::round((bubbleHeight - textHeight) / 2), textWidth, textHeight);
    }
    // Own bubbles are anchored on their right edge, so a longer text grows to the left; other
    // people's grow to the right.
    const double bubbleX = row.mine ? width - sideX - bubbleWidth : sideX;
    out.bubble = Rect(bubbleX, bubbleTop, bubbleWidth, bubbleHeight);
    if (row.mine && row.failed)
        out.failedMark = Rect(bubbleX - 6 - kMarkSize, bubbleTop + (bubbleHeight - kMarkSize) / 2, kMarkSize, kMarkSize);
    // The bubble can end below the avatar, through a long text or because a name pushed it down,
    // so the lower of the two decides.
    out.height = std::max(out.avatar.maxY(), out.bubble.maxY()) + kRowPadding;
    return out;
}

// --- BubbleView

BubbleView::BubbleView()
{
    setIdentifier("bubbleView");
    layer().cornerRadius = 8;
}

// content is filled for voice bubbles only. A text bubble leaves it empty, as its label already
// carries the text.
void BubbleView::describe(ui::ViewDescription& d) const
{
    if (!content.empty())
        d.text(content);
    View::describe(d);
}

// --- MessageCell

MessageCell::MessageCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(Color::clear());
    contentView().setBackgroundColor(Color::clear());

    timeLabel = ui::Label::create();
    timeLabel->setIdentifier("timeLabel");
    timeLabel->setFont(smallFont());
    timeLabel->setTextColor(kGreyInk);
    timeLabel->setTextAlignment(ui::TextAlignment::Center);

    avatarView = ui::ImageView::create();
    avatarView->setIdentifier("avatarView");
    avatarView->layer().cornerRadius = 6;
    avatarView->setClipsToBounds(true);

    nameLabel = ui::Label::create();
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setFont(smallFont());
    nameLabel->setTextColor(kGreyInk);

    bubbleView = std::make_shared<BubbleView>();
    contentLabel = ui::Label::create();
    contentLabel->setIdentifier("contentLabel");
    contentLabel->setFont(textFont());
    contentLabel->setNumberOfLines(0);
    contentLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // The label and the sound mark go inside the bubble, which is what the bubble-relative frames
    // of layoutMessage() count on.
    bubbleView->addSubview(contentLabel);
    soundMark = ui::ImageView::create();
    soundMark->setIdentifier("soundMark");
    bubbleView->addSubview(soundMark);

    failedMark = ui::Label::create();
    failedMark->setIdentifier("failedMark");
    failedMark->setText("!");
    failedMark->setFont(Font::boldSystem(13));
    failedMark->setTextColor(Color::whiteColor());
    failedMark->setTextAlignment(ui::TextAlignment::Center);
    failedMark->setBackgroundColor(kFailedRed);
    failedMark->layer().cornerRadius = kMarkSize / 2;

    tipLabel = ui::Label::create();
    tipLabel->setIdentifier("tipLabel");
    tipLabel->setFont(smallFont());
    tipLabel->setTextColor(kGreyInk);
    tipLabel->setTextAlignment(ui::TextAlignment::Center);
    tipLabel->setNumberOfLines(0);

    for (auto view : std::initializer_list<std::shared_ptr<ui::View>> { timeLabel, avatarView, nameLabel, bubbleView, failedMark, tipLabel })
        contentView().addSubview(view);
}

void MessageCell::configure(const ChatRow& row, const std::string& ownFaceURL)
{
    // Kept as a copy, because layout and height are worked out later, when the caller's row may be
    // gone.
    m_row = row;
    const bool tip = row.kind == ChatRowKind::Tip;
    const bool voice = row.kind == ChatRowKind::Voice;
    timeLabel->setText(row.showsTime ? row.timeText : std::string());
    timeLabel->setHidden(!row.showsTime);
    tipLabel->setText(tip ? row.content : std::string());
    tipLabel->setHidden(!tip);
    avatarView->setHidden(tip);
    bubbleView->setHidden(tip);
    // Follows the same conditions as layoutMessage(), which makes room for a name only on other
    // people's rows. Change both together, or a name shows without a frame or leaves an empty gap.
    nameLabel->setHidden(tip || row.mine || !row.showsName);
    nameLabel->setText(row.senderName);
    failedMark->setHidden(tip || !(row.mine && row.failed));
    if (tip)
        return;

    // The sender's picture through the image cache; the default avatar until it comes.
    const std::string& face = row.mine ? ownFaceURL : row.faceURL;
    auto placeholder = ui::Image::named("DefaultAvatar");
    // A reused cell asks for a picture only if the address differs or no image is there, so
    // configuring the same sender again doesn't flash the placeholder.
    if (face.empty())
        avatarView->setImage(placeholder);
    else if (face != avatarView->imageURL() || !avatarView->image())
        avatarView->setImageWithURL(face, placeholder);

    // A text bubble's label shows its text; a voice bubble tells what its mark and length mean.
    bubbleView->content = voice ? row.content : std::string();
    // The colour is read from the shared configuration at each configure(), so a change shows once
    // the cell is configured again.
    bubbleView->setBackgroundColor(row.mine ? ChatKitConfig::shared().ownBubbleColor : Color::whiteColor());
    contentLabel->setTextColor(row.mine ? Color::whiteColor() : kPeerInk);
    // In an own voice bubble the mark stands on the right, so the length is aligned right to sit
    // next to it.
    contentLabel->setTextAlignment(voice && row.mine ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    // A voice message shows its seconds with a double quote, so a duration of 5 reads 5".
    contentLabel->setText(voice ? std::to_string(row.duration) + "\"" : row.content);
    soundMark->setHidden(!voice);
    if (voice)
        soundMark->setImage(ui::Image::named(row.mine ? "chat_sound_own" : "chat_sound"));
    setNeedsLayout();
}

void MessageCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Recomputed from the current width at each pass, so a resized cell wraps its text anew.
    const MessageLayout layout = layoutMessage(m_row, bounds().width());
    timeLabel->setFrame(layout.time);
    avatarView->setFrame(layout.avatar);
    nameLabel->setFrame(layout.name);
    bubbleView->setFrame(layout.bubble);
    contentLabel->setFrame(layout.content);
    soundMark->setFrame(layout.soundMark);
    failedMark->setFrame(layout.failedMark);
    tipLabel->setFrame(layout.tip);
}

// Pass the width the cell will really have; with another one the text may wrap differently and the
// height won't fit the layout.
double MessageCell::fittingHeight(double width) { return layoutMessage(m_row, width).height; }

}
