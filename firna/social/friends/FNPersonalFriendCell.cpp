/*
 * Builds one friend row in code, fills it from a friend record and passes button taps to the host.
 * awakeFromNib creates the views, so it has to run before setModel, which uses them unchecked.
 * setModel stores the record that the three click handlers later hand out.
 */
#include "firna/social/friends/FNPersonalFriendCell.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Image.h"

namespace {

std::shared_ptr<ui::Button> rowButton(const char* id, const char* title, const ui::Color& colour)
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setIdentifier(id);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::system(12));
    button->setBackgroundColor(colour);
    button->layer().cornerRadius = 13;
    return button;
}

}

void FNPersonalFriendCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    avatarImageView = addContentAvatar();
    nameLabel = addContentLabel("nameLabel", 15, "#1D253D");
    sixinButton = rowButton("sixinButton", "私信", baseColor());
    sixinButton->addTarget(this, &FNPersonalFriendCell::sixinButtonClickEvent, ui::ControlEvent::TouchUpInside);
    laheiButton = rowButton("laheiButton", "拉黑", colorWithHexString("#FF8940"));
    laheiButton->addTarget(this, &FNPersonalFriendCell::laheiButtonClickEvent, ui::ControlEvent::TouchUpInside);
    deleteButton = rowButton("deleteButton", "删除", colorWithHexString("#FF4B3B"));
    deleteButton->addTarget(this, &FNPersonalFriendCell::deleteButtonClickEvent, ui::ControlEvent::TouchUpInside);
    for (auto* b : { &sixinButton, &laheiButton, &deleteButton })
        contentView().addSubview(*b);
}

// Works inward from both edges: the avatar is as high as the row less 10 points above and below,
// and the buttons end 15 points from the right. In a row 375 by 60 the avatar side is 40, the name
// runs from 65 to 180, and the buttons start at 198, 254 and 310.
void FNPersonalFriendCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // The views are created together in awakeFromNib, so the avatar stands for them all when a
    // layout comes earlier.
    if (!avatarImageView)
        return;
    const ui::Rect b = contentView().bounds();
    const double side = b.height() - 20;
    avatarImageView->setFrame(ui::Rect(15, 10, side, side));
    avatarImageView->layer().cornerRadius = side / 2;
    nameLabel->setFrame(ui::Rect(25 + side, (b.height() - 22) / 2, b.width() - 220 - side, 22));
    double x = b.width() - 15 - 3 * 50 - 2 * 6;
    for (auto* button : { &sixinButton, &laheiButton, &deleteButton }) {
        (*button)->setFrame(ui::Rect(x, (b.height() - 26) / 2, 50, 26));
        x += 56;
    }
}

void FNPersonalFriendCell::setModel(const FNFriendInfoModel& model)
{
    m_model = model;
    avatarImageView->setImageWithURL(model.friendAvatar, ui::Image::named("DefaultAvatar"));
    nameLabel->setText(model.friendName);
}

void FNPersonalFriendCell::sixinButtonClickEvent(ui::Button&)
{
    // With no block set, the tap does nothing; the same holds for the other two buttons.
    if (sixinClick)
        sixinClick(m_model);
}

void FNPersonalFriendCell::laheiButtonClickEvent(ui::Button&)
{
    if (laheiClick)
        laheiClick(m_model);
}

void FNPersonalFriendCell::deleteButtonClickEvent(ui::Button&)
{
    if (deleteClick)
        deleteClick(m_model);
}
