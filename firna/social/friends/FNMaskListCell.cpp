/*
 * Builds, lays out and fills one row of the blocked list. awakeFromNib makes the subviews,
 * layoutSubviews places them, and setModel needs them made because it writes into them. The record
 * kept by setModel supplies the uid when the button is tapped.
 */
#include "firna/social/friends/FNMaskListCell.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Image.h"

void FNMaskListCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    avatarImageView = addContentAvatar();
    // Half of the 48-point side set in layoutSubviews, which makes the picture a circle.
    avatarImageView->layer().cornerRadius = 24;
    nameLabel = addContentLabel("nameLabel", 16, "#1D253D");
    cancelButton = ui::Button::create(ui::ButtonType::Custom);
    cancelButton->setIdentifier("cancelButton");
    cancelButton->setTitle("取消拉黑");
    cancelButton->setTitleColor(ui::Color::whiteColor());
    cancelButton->titleLabel().setFont(ui::Font::system(13));
    cancelButton->setBackgroundColor(baseColor());
    cancelButton->layer().cornerRadius = 15;
    cancelButton->addTarget(this, &FNMaskListCell::cancelButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(cancelButton);
}

void FNMaskListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // Nothing can be placed before awakeFromNib has made the subviews.
    if (!avatarImageView)
        return;
    const ui::Rect b = contentView().bounds();
    avatarImageView->setFrame(ui::Rect(15, (b.height() - 48) / 2, 48, 48));
    // In a row 375 wide the name spans 75 to 265, ending 10 points before the button at 275.
    nameLabel->setFrame(ui::Rect(75, (b.height() - 22) / 2, b.width() - 75 - 110, 22));
    cancelButton->setFrame(ui::Rect(b.width() - 100, (b.height() - 30) / 2, 85, 30));
}

void FNMaskListCell::setModel(const FNMaskInfoModel& model)
{
    m_model = model;
    avatarImageView->setImageWithURL(model.friendAvatar, ui::Image::named("DefaultAvatar"));
    nameLabel->setText(model.friendName);
}

void FNMaskListCell::cancelButtonClickEvent(ui::Button&)
{
    if (friendsCancelButtonClick)
        friendsCancelButtonClick(m_model.friendUid);
}
