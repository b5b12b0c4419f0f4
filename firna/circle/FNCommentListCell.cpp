/*
 * Draws one comment thread in a table row: the top comment, a limited number of its replies, and a
 * strip that asks for more. setModel copies the record, flattens the reply tree and builds a view
 * for each visible reply; placeAll then sets the frames, both when the table asks for a height and
 * when the cell lays itself out. Taps and long presses go out through optional callbacks with the
 * top record or the reply found by its id. The cell must therefore have its model, callbacks and
 * index path set before it is used.
 */
#include "firna/circle/FNCommentListCell.h"

#include "firna/circle/FNPostScreens.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "platform/core/Text.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

// Reply rows are laid out in lengths that scale with the screen, while the top comment's own lines
// use fixed points.
double commentDp(double length) { return FNScaledLength(length); }

const char* kCommentInk = "#1D253D";
const char* kCommentGrey = "#787C8B";

// The top comment's own lines: avatar and name above, the text, then date and reply control.
constexpr double kCommentSide = 15;
// The avatar starts at 15 and is 34 wide, so it ends at 49 and the text begins 8 points after it.
constexpr double kCommentTextLeft = 57;
constexpr double kCommentLikeWidth = 44;

ui::Font commentReplyFont() { return ui::Font::system(14, ui::FontWeight::Medium); }
ui::Font commentSmallFont() { return ui::Font::system(FNScaledFontSize(13)); }

// Walks the tree depth first, so an answer to a reply comes right after that reply: A with child
// B, followed by C, gives A, B, C. Children that are not objects are skipped together with what is
// under them.
void addCommentReplies(const core::Json& children, std::vector<FNCommentModel>& out)
{
    if (!children.is_array())
        return;
    for (const auto& child : children) {
        if (!child.is_object())
            continue;
        out.push_back(FNCommentModel::fromJson(child));
        addCommentReplies(core::member(child, "children"), out);
    }
}

}

FNCommentListCell::FNCommentListCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    auto& content = contentView();

    userHead = ui::Button::create(ui::ButtonType::Custom, ui::Rect(kCommentSide, 12, 34, 34));
    userHead->setIdentifier("commentUserHead");
    userHead->layer().cornerRadius = 17;
    userHead->setClipsToBounds(true);
    // The id is read from the model at the time of the tap, so one handler, added once, serves
    // each record the cell is given.
    userHead->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { userIconTapped(model.userUid); });
    content.addSubview(userHead);

    userName = ui::Label::create();
    userName->setIdentifier("commentUserName");
    userName->setFont(ui::Font::system(13));
    userName->setTextColor(colorWithHexString(kCommentGrey));
    content.addSubview(userName);

    commentLabel = ui::Label::create();
    commentLabel->setIdentifier("commentLabel");
    commentLabel->setFont(ui::Font::system(15));
    commentLabel->setTextColor(colorWithHexString(kCommentInk));
    commentLabel->setNumberOfLines(0);
    content.addSubview(commentLabel);

    timeLabel = ui::Label::create();
    timeLabel->setIdentifier("commentTime");
    timeLabel->setFont(ui::Font::system(12));
    timeLabel->setTextColor(colorWithHexString(kCommentGrey));
    content.addSubview(timeLabel);

    repeatButton = ui::Button::create(ui::ButtonType::Custom);
    repeatButton->setIdentifier("commentReplyButton");
    repeatButton->setTitle("回复");
    repeatButton->setTitleColor(colorWithHexString(kCommentInk));
    repeatButton->titleLabel().setFont(ui::Font::system(13, ui::FontWeight::Medium));
    repeatButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { repeatButtonClickEvent(); });
    content.addSubview(repeatButton);

    likeBtn = ui::Button::create(ui::ButtonType::Custom);
    likeBtn->setIdentifier("commentLikeButton");
    likeBtn->setImage(ui::Image::named("comment_like_nor"));
    likeBtn->setImage(ui::Image::named("comment_like_sel"), ui::ControlState::Selected);
    likeBtn->setTitleColor(colorWithHexString(kCommentGrey));
    likeBtn->titleLabel().setFont(ui::Font::system(12));
    likeBtn->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { loveButtonClickEvent(); });
    content.addSubview(likeBtn);

    subCommentView = ui::View::create();
    subCommentView->setIdentifier("subCommentView");
    content.addSubview(subCommentView);

    expandView = ui::View::create();
    expandView->setIdentifier("expandView");
    // The button inside keeps its full height even when the strip is laid out with height zero, so
    // the strip clips it.
    expandView->setClipsToBounds(true);
    content.addSubview(expandView);
    expandButton = ui::Button::create(ui::ButtonType::Custom);
    expandButton->setIdentifier("expandButton");
    expandButton->setTitle("展开更多回复");
    expandButton->setTitleColor(colorWithHexString(kCommentGrey));
    expandButton->titleLabel().setFont(ui::Font::system(13));
    expandButton->setImage(ui::Image::named("comment_expand"));
    expandButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { expandButtonClickEvent(); });
    expandView->addSubview(expandButton);

    // A long press goes through several states; acting only on the first gives one call for one
    // press.
    auto press = ui::LongPressGestureRecognizer::create([this](ui::GestureRecognizer& gesture) {
        if (gesture.state() == ui::GestureRecognizer::State::Began)
            longPressTop();
    });
    content.addGestureRecognizer(press);
}

std::vector<FNCommentModel> FNCommentListCell::flatten(const core::Json& children)
{
    std::vector<FNCommentModel> out;
    addCommentReplies(children, out);
    return out;
}

size_t FNCommentListCell::shownReplies(size_t replies, int64_t moreType)
{
    // Three replies at first and three more for each step: moreType 0 allows 3, 1 allows 6, and a
    // negative value counts as 0. The result never exceeds what there is, so 8 replies at moreType
    // 2 give 8, not 9.
    const int64_t limit = 3 * std::max<int64_t>(0, moreType) + 3;
    return std::min(replies, static_cast<size_t>(limit));
}

// The three runs share one font and differ only in colour; layoutRow relies on this when it
// measures the plain text. Each reply names the author of the top comment, also when it answers
// another reply.
ui::AttributedString FNCommentListCell::replyText(const std::string& topAuthor, const std::string& content)
{
    const ui::Font font = commentReplyFont();
    ui::AttributedString text;
    auto run = [&](std::string part, const char* color) {
        ui::TextRun r;
        r.text = std::move(part);
        r.font = font;
        r.color = colorWithHexString(color);
        text.append(std::move(r));
    };
    run("回复 ", kCommentInk);
    run(topAuthor, kCommentGrey);
    run("：" + content, kCommentInk);
    return text;
}

std::string FNCommentListCell::dateText(const std::string& cerateTime)
{
    // Characters, not bytes: the creation time is ASCII, but a stray text must not be cut
    // inside a character.
    const auto characters = core::text::decodeUtf8(cerateTime);
    // Characters 5 to 9 are the month and day: "2024-05-14 10:20:30" gives "05-14". With five
    // characters or fewer nothing is left after the year, and the label stays empty.
    if (characters.size() <= 5)
        return {};
    std::string out;
    for (size_t i = 5; i < characters.size() && i < 10; ++i)
        out += core::text::encodeUtf8(characters[i]);
    return out;
}

void FNCommentListCell::setModel(const FNCommentModel& record)
{
    // Copied before anything else, because the labels and the reply rows built below read from the
    // cell's own model.
    model = record;
    image_address::load(*userHead, model.userUrl, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    userName->setText(model.userName);
    commentLabel->setText(model.content);
    timeLabel->setText(dateText(model.cerateTime));
    likeBtn->setSelected(model.love != 0);
    likeBtn->setTitle(std::to_string(model.number));
    layoutButtonTitleImageEdgeInsetsWithStyle(*likeBtn, 3, 5);
    layoutButtonTitleImageEdgeInsetsWithStyle(*expandButton, 0, 5);

    // A reused cell still carries the rows and the strip of its last record, so these are removed
    // and reset before the new replies are looked at. A record without replies then shows neither.
    for (auto& row : m_rows)
        row->removeFromSuperview();
    m_rows.clear();
    childCurrentArray.clear();
    childDataArray.clear();
    expandViewH = 0;
    expandView->setHidden(true);
    if (model.children.is_array() && !model.children.empty()) {
        childDataArray = flatten(model.children);
        const size_t shown = shownReplies(childDataArray.size(), model.moreType);
        childCurrentArray.assign(childDataArray.begin(), childDataArray.begin() + static_cast<long>(shown));
        // The strip shows only while replies are held back: 4 replies at moreType 0 give 3 rows
        // and the strip, 3 replies give no strip.
        if (shown < childDataArray.size()) {
            expandView->setHidden(false);
            expandViewH = ExpandRowHeight;
        }
        for (const auto& reply : childCurrentArray) {
            auto row = createSubCommentView(reply);
            subCommentView->addSubview(row);
            m_rows.push_back(row);
        }
    }
    setNeedsLayout();
}

// Builds one reply row without frames, which layoutRow sets later. layoutRow finds the parts by
// position, so they must be added in this order: avatar, name, text, date, answer button. A new
// view belongs after these five.
std::shared_ptr<ui::View> FNCommentListCell::createSubCommentView(const FNCommentModel& reply)
{
    auto row = ui::View::create();
    row->setIdentifier("replyRow");
    row->setTag(static_cast<int>(reply.itemId));
    // The handlers keep the id rather than a reference to the reply, because the reply arrays are
    // cleared and filled again by the next setModel.
    const int64_t replyId = reply.itemId;

    auto avatar = ui::Button::create(ui::ButtonType::Custom);
    avatar->setIdentifier("replyUserHead");
    avatar->setClipsToBounds(true);
    image_address::load(*avatar, reply.userUrl, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    avatar->addTarget(ui::ControlEvent::TouchUpInside, [this, uid = reply.userUid](ui::Control&) { userIconTapped(uid); });
    row->addSubview(avatar);

    auto name = ui::Label::create();
    name->setIdentifier("replyUserName");
    name->setText(reply.userName);
    name->setTextColor(colorWithHexString(kCommentGrey));
    name->setFont(commentSmallFont());
    row->addSubview(name);

    auto text = ui::Label::create();
    text->setIdentifier("replyText");
    text->setNumberOfLines(0);
    text->setAttributedText(replyText(model.userName, reply.content));
    row->addSubview(text);

    auto date = ui::Label::create();
    date->setIdentifier("replyTime");
    date->setText(dateText(reply.cerateTime));
    date->setTextColor(colorWithHexString(kCommentGrey));
    date->setFont(commentSmallFont());
    row->addSubview(date);

    auto answer = ui::Button::create(ui::ButtonType::Custom);
    answer->setIdentifier("replyButton");
    answer->setTitle("回复");
    answer->setTitleColor(colorWithHexString(kCommentInk));
    answer->titleLabel().setFont(commentReplyFont());
    answer->addTarget(ui::ControlEvent::TouchUpInside, [this, replyId](ui::Control&) { replyButtonTapped(replyId); });
    row->addSubview(answer);

    row->addGestureRecognizer(ui::LongPressGestureRecognizer::create([this, replyId](ui::GestureRecognizer& gesture) {
        if (gesture.state() == ui::GestureRecognizer::State::Began)
            longPressReply(replyId);
    }));
    return row;
}

// Stacks name, text and date downwards and returns the bottom of the date as the row's height. A
// row with fewer than five subviews gets height 0; a label of another type in places 1 to 3 makes
// the dynamic_cast throw.
double FNCommentListCell::layoutRow(ui::View& row, double width)
{
    const auto& views = row.subviews();
    if (views.size() < 5)
        return 0;
    auto& avatar = *views[0];
    auto& name = dynamic_cast<ui::Label&>(*views[1]);
    auto& text = dynamic_cast<ui::Label&>(*views[2]);
    auto& date = dynamic_cast<ui::Label&>(*views[3]);
    auto& answer = *views[4];
    avatar.setFrame(ui::Rect(0, commentDp(13), commentDp(20), commentDp(20)));
    avatar.layer().cornerRadius = commentDp(10);
    const double textWidth = std::max(0.0, width - commentDp(26) - commentDp(13));
    const double smallLine = commentSmallFont().lineHeight();
    name.setFrame(ui::Rect(commentDp(26), commentDp(13), textWidth, smallLine));
    // Rounded up, so that a fraction of a point lost in the frame does not cut the last line.
    const double textHeight = std::ceil(ui::TextMetrics::measure(text.text(), commentReplyFont(), textWidth).height);
    text.setFrame(ui::Rect(commentDp(26), name.frame().maxY() + commentDp(10), textWidth, textHeight));
    const double dateWidth = std::ceil(ui::TextMetrics::width(date.text(), commentSmallFont()));
    date.setFrame(ui::Rect(commentDp(26), text.frame().maxY() + commentDp(10), dateWidth, smallLine));
    answer.setFrame(ui::Rect(date.frame().maxX() + 10, date.frame().midY() - 10, 30, 20));
    return date.frame().maxY();
}

double FNCommentListCell::placeAll(double width)
{
    // Leaves room for the like button: at width 375 the text gets 375 - 57 - 15 - 44 - 6 = 253 and
    // ends at 310, 6 points before the button at 316. Very narrow widths give 0, not a negative
    // width.
    const double textWidth = std::max(0.0, width - kCommentTextLeft - kCommentSide - kCommentLikeWidth - 6);
    userName->setFrame(ui::Rect(kCommentTextLeft, 12, textWidth, 18));
    likeBtn->setFrame(ui::Rect(width - kCommentSide - kCommentLikeWidth, 8, kCommentLikeWidth, 44));
    const double commentHeight = std::ceil(ui::TextMetrics::measure(commentLabel->text(), commentLabel->font(), textWidth).height);
    commentLabel->setFrame(ui::Rect(kCommentTextLeft, 34, textWidth, commentHeight));
    const double timeWidth = std::ceil(ui::TextMetrics::width(timeLabel->text(), timeLabel->font()));
    timeLabel->setFrame(ui::Rect(kCommentTextLeft, commentLabel->frame().maxY() + 6, timeWidth, 16));
    // Without a date the 10-point gap is dropped, and the reply button starts at the text's left
    // edge.
    repeatButton->setFrame(ui::Rect(timeLabel->frame().maxX() + (timeWidth > 0 ? 10 : 0), timeLabel->frame().midY() - 10, 30, 20));

    // The reply rows, stacked: each row's top is the one above's bottom.
    const double subWidth = std::max(0.0, width - kCommentTextLeft - kCommentSide);
    double y = 0;
    for (auto& row : m_rows) {
        // The row's height is known only after its parts are placed, so it gets a frame of height
        // 0 first and the real one after layoutRow.
        row->setFrame(ui::Rect(0, y, subWidth, 0));
        const double height = layoutRow(*row, subWidth);
        row->setFrame(ui::Rect(0, y, subWidth, height));
        y += height;
    }
    // With a comment 18 points high the date ends at 34 + 18 + 6 + 16 = 74, so the replies start
    // at 78. Without replies and strip both views have height 0 there, and the cell's height comes
    // to 88.
    subCommentView->setFrame(ui::Rect(kCommentTextLeft, std::max(timeLabel->frame().maxY(), userHead->frame().maxY()) + 4, subWidth, y));
    expandView->setFrame(ui::Rect(kCommentTextLeft, subCommentView->frame().maxY(), subWidth, expandViewH));
    expandButton->setFrame(ui::Rect(0, 0, std::min(subWidth, 130.0), ExpandRowHeight));
    return expandView->frame().maxY() + 10;
}

// Runs the same placement as layoutSubviews, so the height and the drawn layout agree as long as
// the width given is that of the content view. It needs the record set first and moves the
// subviews as it measures.
double FNCommentListCell::fittingHeight(double width)
{
    return placeAll(width);
}

void FNCommentListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    placeAll(contentView().bounds().width());
}

// Searches all the flattened replies, not just the visible ones, and returns the first with this
// id or null. The pointer is into childDataArray, so it must not be kept past the next setModel.
const FNCommentModel* FNCommentListCell::findReply(int64_t replyId) const
{
    for (const auto& reply : childDataArray)
        if (reply.itemId == replyId)
            return &reply;
    return nullptr;
}

void FNCommentListCell::loveButtonClickEvent()
{
    if (likeButtonClick)
        likeButtonClick(model);
}

void FNCommentListCell::repeatButtonClickEvent()
{
    if (repeatButtonClick)
        repeatButtonClick(model);
}

// The reply is looked up at the time of the tap; if its id is no longer among the replies, nothing
// is called.
void FNCommentListCell::replyButtonTapped(int64_t replyId)
{
    if (const FNCommentModel* reply = findReply(replyId); reply && repeatButtonClick)
        repeatButtonClick(*reply);
}

// The cell does not add rows itself. It only reports its index path, and more replies appear when
// setModel is called again with a higher moreType.
void FNCommentListCell::expandButtonClickEvent()
{
    if (refreshCellHeight)
        refreshCellHeight(indexPath);
}

void FNCommentListCell::longPressTop()
{
    if (commendCellLongPressClick)
        commendCellLongPressClick(model);
}

void FNCommentListCell::longPressReply(int64_t replyId)
{
    if (const FNCommentModel* reply = findReply(replyId); reply && commendCellLongPressClick)
        commendCellLongPressClick(*reply);
}

void FNCommentListCell::userIconTapped(const std::string& userUid)
{
    // Keep the cell alive: the block may reload the table that holds it.
    auto keep = shared_from_this();
    if (userHeaderIconClick)
        userHeaderIconClick(userUid);
    // The user's page opens after the callback has run, and also when no callback is set.
    FNOpenUserHome(userUid);
}
