/*
 * Draws one person in a follow list and reports taps on the follow button. The cell changes its
 * own look at once and passes only the id on; sending the request, and undoing the change if it
 * fails, is left to the owner of the list.
 */
#include "firna/social/friends/FNFanFollowListCell.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Image.h"

void FNFanFollowListCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    avatarImageView = addContentAvatar();
    nameLabel = addContentLabel("nameLabel", 15, "#1D253D");
    FansFollowBtn = ui::Button::create(ui::ButtonType::Custom);
    FansFollowBtn->setIdentifier("FansFollowBtn");
    FansFollowBtn->setTitle("关注");
    FansFollowBtn->setTitleColor(ui::Color::whiteColor());
    FansFollowBtn->setTitle("已关注", ui::ControlState::Selected);
    FansFollowBtn->setTitleColor(colorWithHexString("#787C8B"), ui::ControlState::Selected);
    FansFollowBtn->titleLabel().setFont(ui::Font::system(13));
    FansFollowBtn->layer().cornerRadius = 14;
    FansFollowBtn->layer().borderWidth = 1;
    FansFollowBtn->layer().borderColor = colorWithHexString("#D8DBE2");
    FansFollowBtn->addTarget(this, &FNFanFollowListCell::TouchFansFollowBtn, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(FansFollowBtn);
}

void FNFanFollowListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // Layout can run before the subviews exist.
    if (!avatarImageView)
        return;
    const ui::Rect b = contentView().bounds();
    // The avatar is at most 48 points and leaves 8 above and below in low rows: a 50-point row
    // gives 34.
    const double side = std::min(48.0, b.height() - 16);
    avatarImageView->setFrame(ui::Rect(15, (b.height() - side) / 2, side, side));
    avatarImageView->layer().cornerRadius = side / 2;
    // The name starts 12 points after the avatar and ends 15 before the button: in a 375-point row
    // with a 48-point avatar it runs from 75 to 270, and the button starts at 285.
    nameLabel->setFrame(ui::Rect(27 + side, (b.height() - 22) / 2, b.width() - 27 - side - 105, 22));
    FansFollowBtn->setFrame(ui::Rect(b.width() - 90, (b.height() - 28) / 2, 75, 28));
}

void FNFanFollowListCell::setModel(const FNFollowInfoModel& model)
{
    m_model = model;
    avatarImageView->setImageWithURL(model.publicityUrl, ui::Image::named("DefaultAvatar"));
    nameLabel->setText(model.publicityName);
    // This resets the button, so a caller with another state to show must call setFollowing after
    // setModel.
    setFollowing(true);
}

void FNFanFollowListCell::setFollowing(bool following)
{
    FansFollowBtn->setSelected(following);
    FansFollowBtn->setBackgroundColor(following ? ui::Color::whiteColor() : baseColor());
}

void FNFanFollowListCell::TouchFansFollowBtn(ui::Button&)
{
    if (m_type != 1)
        return;
    // The button flips before the callback runs, without waiting for a server answer.
    setFollowing(!FansFollowBtn->isSelected());
    if (fansFollowSelect)
        fansFollowSelect(m_model.publicityUid);
}
