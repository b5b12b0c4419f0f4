/*
 * Draws one message row and reports which button of a friend request was pressed. awakeFromNib
 * builds the subviews, setModel fills them and decides whether buttons, a state text or neither is
 * visible, and layoutSubviews reads those hidden flags to size the description. A press only
 * passes the message id and the answer to aggreOrRejectButtonClick; the row keeps its look until
 * setModel is called again.
 */
#include "firna/account/lists/FNNotificationCell.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DataTimeTool.h"

#include <algorithm>

// setModel writes the title of type 4 itself and asks here for the other types, so a new friend
// title has to be changed in both places. Type 1 falls into the default case.
std::string FNNotificationCell::titleForType(int64_t type)
{
    switch (type) {
    case 2:
        return "评论";
    case 3:
        return "点赞";
    case 4:
    case 5:
        return "好友";
    default:
        return "";
    }
}

void FNNotificationCell::awakeFromNib()
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ui::Color::clear());
    auto& content = contentView();

    iconImage = ui::ImageView::create();
    iconImage->setIdentifier("iconImage");
    // Half of the 50-point side set in layoutSubviews, which makes the icon a circle; clipping is
    // what cuts the picture to that shape.
    iconImage->layer().cornerRadius = 25;
    iconImage->setClipsToBounds(true);
    content.addSubview(iconImage);

    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("titleLabel");
    titleLabel->setFont(ui::Font::system(16, ui::FontWeight::Medium));
    titleLabel->setTextColor(colorWithHexString("#1D253D"));
    content.addSubview(titleLabel);

    timeLabel = ui::Label::create();
    timeLabel->setIdentifier("timeLabel");
    timeLabel->setFont(ui::Font::system(12));
    timeLabel->setTextColor(colorWithHexString("#787C8B"));
    timeLabel->setTextAlignment(ui::TextAlignment::Right);
    content.addSubview(timeLabel);

    nameLabel = ui::Label::create();
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setFont(ui::Font::system(14));
    nameLabel->setTextColor(colorWithHexString("#1D253D"));
    content.addSubview(nameLabel);

    descLabel = ui::Label::create();
    descLabel->setIdentifier("descLabel");
    descLabel->setFont(ui::Font::system(13));
    descLabel->setTextColor(colorWithHexString("#787C8B"));
    descLabel->setNumberOfLines(2);
    content.addSubview(descLabel);

    statusLabel = ui::Label::create();
    statusLabel->setIdentifier("statusLabel");
    statusLabel->setFont(ui::Font::system(13));
    statusLabel->setTextColor(colorWithHexString("#787C8B"));
    statusLabel->setTextAlignment(ui::TextAlignment::Right);
    content.addSubview(statusLabel);

    statusBtnView = ui::View::create();
    statusBtnView->setIdentifier("statusBtnView");
    content.addSubview(statusBtnView);

    aggreButton = ui::Button::create();
    aggreButton->setIdentifier("aggreButton");
    aggreButton->setTitle("同意");
    aggreButton->setTitleColor(ui::Color::whiteColor());
    aggreButton->titleLabel().setFont(ui::Font::system(13));
    aggreButton->setBackgroundColor(baseColor());
    // Half of the button height of 27, giving fully rounded ends; change both together.
    aggreButton->layer().cornerRadius = 13.5;
    aggreButton->setClipsToBounds(true);
    aggreButton->addTarget(this, &FNNotificationCell::aggrementButtonClickEvent, ui::ControlEvent::TouchUpInside);
    statusBtnView->addSubview(aggreButton);

    rejectButton = ui::Button::create();
    rejectButton->setIdentifier("rejectButton");
    rejectButton->setTitle("拒绝");
    rejectButton->setTitleColor(colorWithHexString("#787C8B"));
    rejectButton->titleLabel().setFont(ui::Font::system(13));
    rejectButton->setBackgroundColor(colorWithHexString("#EEEEEE"));
    rejectButton->layer().cornerRadius = 13.5;
    rejectButton->setClipsToBounds(true);
    rejectButton->addTarget(this, &FNNotificationCell::rejectButtonClickEvent, ui::ControlEvent::TouchUpInside);
    statusBtnView->addSubview(rejectButton);
}

void FNNotificationCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double w = bounds().width();
    // The columns are computed from the row width. With w = 375 the title covers 75 to 235 and the
    // time 240 to 360, which leaves a gap of 5.
    iconImage->setFrame(ui::Rect(15, 15, 50, 50));
    titleLabel->setFrame(ui::Rect(75, 15, w - 75 - 140, 22));
    timeLabel->setFrame(ui::Rect(w - 135, 15, 120, 22));
    nameLabel->setFrame(ui::Rect(75, 42, w - 75 - 15, 20));
    // The text runs to the row's end unless the buttons or the status stand beside it.
    double descRight = w - 15;
    // With w = 375 the description ends at 225 beside the buttons (which start at 230), at 255
    // beside the state text (which starts at 260), and otherwise at 360.
    if (!statusBtnView->isHidden())
        descRight = w - 145 - 5;
    else if (!statusLabel->isHidden())
        descRight = w - 115 - 5;
    // A row that is still very narrow would give a negative width: w = 0 with visible buttons
    // yields -150 - 75 = -225, which becomes 0.
    descLabel->setFrame(ui::Rect(75, 66, std::max(0.0, descRight - 75), 40));
    statusBtnView->setFrame(ui::Rect(w - 145, 72, 130, 27));
    // The button frames are relative to statusBtnView, whose width of 130 is 60 + 10 + 60.
    aggreButton->setFrame(ui::Rect(0, 0, 60, 27));
    rejectButton->setFrame(ui::Rect(70, 0, 60, 27));
    statusLabel->setFrame(ui::Rect(w - 115, 72, 100, 27));
}

// A cell can be given one message after another, so each branch sets both hidden flags; leaving
// one out would let the previous message's buttons or state show through. The model is copied
// first because the avatar helper and the button handlers read the member.
void FNNotificationCell::setModel(const FNNotificationInfoModel& newModel)
{
    model = newModel;
    const auto avatar = [this] { iconImage->setImageWithURL(model.url, ui::Image::named("DefaultAvatar")); };
    if (model.type == 4) {
        titleLabel->setText("好友");
        avatar();
        if (model.status == 0) {
            statusBtnView->setHidden(false);
            statusLabel->setHidden(true);
        } else {
            statusBtnView->setHidden(true);
            // A status other than 0, 1 or 2 gives an empty text, which hides the label and lets
            // the description use the full width.
            const char* state = model.status == 1 ? "已拒绝" : (model.status == 2 ? "已同意" : "");
            statusLabel->setText(state);
            statusLabel->setHidden(*state == '\0');
        }
    } else {
        statusBtnView->setHidden(true);
        statusLabel->setHidden(true);
        titleLabel->setText(titleForType(model.type));
        if (model.type == 1)
            iconImage->setImage(ui::Image::named("class_notification"));
        else
            avatar();
    }
    // An empty time never reaches the converter; the label is simply blank.
    timeLabel->setText(model.createTime.empty() ? std::string() : DataTimeTool::worldTimeConverWithFormat("yyyy/MM/dd HH:mm", model.createTime));
    nameLabel->setText(model.name);
    descLabel->setText(model.content);
    // Needed because the description's width depends on the hidden flags changed above, even when
    // the row's size stays the same.
    setNeedsLayout();
}

void FNNotificationCell::aggrementButtonClickEvent(ui::Button&)
{
    // Calling an empty std::function would throw, so a press without a handler does nothing.
    if (aggreOrRejectButtonClick)
        aggreOrRejectButtonClick(model.itemId, 1);
}

void FNNotificationCell::rejectButtonClickEvent(ui::Button&)
{
    if (aggreOrRejectButtonClick)
        aggreOrRejectButtonClick(model.itemId, 2);
}
