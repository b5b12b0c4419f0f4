/*
 * Shows one friend with a select toggle and reports each change of it. setModel fills the row from
 * a copy of the friend; a tap runs TouchSelectBtn, which flips the button, updates the copy and
 * passes it to `block`. The list behind the row is not touched here, so the owner has to record
 * the new state or it is lost when the row is filled again.
 */
#include "firna/circle/FNSelectFriendCell.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

FNSelectFriendCell::FNSelectFriendCell()
{
    setBackgroundColor(ui::Color::clear());
    userHead = ui::ImageView::create();
    userHead->setIdentifier("friendAvatar");
    userHead->setClipsToBounds(true);
    contentView().addSubview(userHead);
    userName = ui::Label::create();
    userName->setIdentifier("friendName");
    userName->setFont(ui::Font::system(FNScaledFontSize(16)));
    userName->setTextColor(colorWithHexString("#1D253D"));
    contentView().addSubview(userName);
    selectBtn = ui::Button::create(ui::ButtonType::Custom);
    selectBtn->setIdentifier("friendSelectButton");
    selectBtn->setImage(ui::Image::named("friend_select_nor"));
    selectBtn->setImage(ui::Image::named("friend_select_sel"), ui::ControlState::Selected);
    selectBtn->layer().cornerRadius = 11;
    selectBtn->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchSelectBtn(); });
    contentView().addSubview(selectBtn);
}

void FNSelectFriendCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView().bounds();
    userHead->setFrame(ui::Rect(15, (area.height() - 44) / 2, 44, 44));
    userHead->layer().cornerRadius = 22;
    // At a width of 375 the name runs from 71 to 315 and the toggle from 338 to 360; a very narrow
    // row gives the name zero width.
    userName->setFrame(ui::Rect(71, 0, std::max(0.0, area.width() - 71 - 60), area.height()));
    selectBtn->setFrame(ui::Rect(area.width() - 15 - 22, (area.height() - 22) / 2, 22, 22));
}

// Changes the look alone; keeping `model.select` in step is left to the callers.
void FNSelectFriendCell::showSelected(bool selected)
{
    selectBtn->setSelected(selected);
    selectBtn->setBackgroundColor(selected ? ui::Color::whiteColor() : baseColor());
}

void FNSelectFriendCell::setModel(const FNFriendInfoModel& friendInfo)
{
    model = friendInfo;
    image_address::load(*userHead, friendInfo.friendAvatar, ui::Image::named("DefaultAvatar"));
    userName->setText(friendInfo.friendName);
    // Named by the friend, so the runner can tell the toggles apart.
    selectBtn->setIdentifier("selectFriend" + friendInfo.friendUid);
    showSelected(friendInfo.select != 0);
}

void FNSelectFriendCell::TouchSelectBtn()
{
    const bool selected = !selectBtn->isSelected();
    showSelected(selected);
    // Set before the call below, so the copy handed to `block` already carries the new state.
    model.select = selected ? 1 : 0;
    if (block)
        block(model, selected);
}
