/*
 * Builds, fills and lays out the table row of one nearby skier. The subviews are made once, when
 * the row awakes; setModel then refills them for each skier, and the layout pass places them from
 * the content view's bounds. The stored model links the three steps: the layout pass reads its
 * invitation state for the title gap, and the tap handler reads it to decide whether to call the
 * block.
 */
#include "firna/social/teams/FNNearbyFriendCell.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "platform/ui/Image.h"

namespace {

// `bordered` stands for more than the border: setModel also gives such a button the "team" picture
// and a gap beside it.
struct InviteLook {
    const char* title;
    const char* titleColour;
    const char* background;
    bool bordered;
};

// The look of each invitation state, "0" to "3".
const InviteLook kLooks[] = {
    { "邀请入队", "#FFFFFF", "#A0C728", false },
    { "已邀请", "#787C8B", "#F2F5F8", false },
    { "已入队", "#A0C728", "#FFFFFF", true },
    { "已拒绝", "#FFFFFF", "##D1D1D1", false },
};

}

void FNNearbyFriendCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    addCard();

    userHead = ui::ImageView::create();
    userHead->setIdentifier("userHead");
    userHead->setClipsToBounds(true);
    contentView().addSubview(userHead);
    userName = addContentLabel("userName", 16, "#1D253D");
    userName->setFont(ui::Font::boldSystem(16));
    distance = addContentLabel("distance", 13, "#787C8B");
    gender = ui::ImageView::create();
    gender->setIdentifier("gender");
    contentView().addSubview(gender);

    inviteBtn = ui::Button::create(ui::ButtonType::Custom);
    inviteBtn->setIdentifier("inviteBtn");
    inviteBtn->titleLabel().setFont(ui::Font::system(13));
    // Half the height of 28 set in layoutSubviews, which makes the ends round; change the two
    // together.
    inviteBtn->layer().cornerRadius = 14;
    inviteBtn->setClipsToBounds(true);
    inviteBtn->addTarget(this, &FNNearbyFriendCell::TouchInviteButton, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(inviteBtn);
}

void FNNearbyFriendCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // The subviews are made together in awakeFromNib, so a null picture view means that none can
    // be placed yet.
    if (!userHead)
        return;
    const ui::Rect b = contentView().bounds();
    placeCard(6);
    // Leaves 20 above and below: a content height of 92 gives a side of 52, a radius of 26 and
    // texts starting at 94.
    const double side = b.height() - 40;
    userHead->setFrame(ui::Rect(30, 20, side, side));
    userHead->layer().cornerRadius = side / 2;
    const double left = userHead->frame().maxX() + 12;
    userName->sizeToFit();
    ui::Rect name = userName->frame();
    name.origin = { left, b.height() / 2 - 24 };
    // The button starts 120 from the right edge, so 130 ends the name 10 before it.
    name.size.width = std::min(name.width(), b.width() - left - 130);
    userName->setFrame(name);
    gender->setFrame(ui::Rect(name.maxX() + 6, name.midY() - 7, 14, 14));
    distance->setFrame(ui::Rect(left, b.height() / 2 + 4, b.width() - left - 130, 20));
    inviteBtn->setFrame(ui::Rect(b.width() - 30 - 90, (b.height() - 28) / 2, 90, 28));
    // Must agree with setModel: state "2" is the bordered look, the one with a picture.
    layoutButtonTitleImageEdgeInsetsWithStyle(*inviteBtn, 0, m_model.invite == "2" ? 4 : 0);
}

void FNNearbyFriendCell::setModel(const FNNearbyFriendModel& model)
{
    m_model = model;
    userHead->setImageWithURL(model.avator, ui::Image::named("DefaultAvatar"));
    userName->setText(model.name);
    distance->setText("距您" + model.distance + "km");

    // The plain look first: nothing of a former row stays.
    gender->setImage(nullptr);
    if (model.gender == "1")
        gender->setImage(ui::Image::named("nan"));
    else if (model.gender == "2")
        gender->setImage(ui::Image::named("nv"));

    inviteBtn->layer().borderWidth = 0;
    inviteBtn->layer().borderColor = colorWithHexString("A0C728");
    inviteBtn->setImage(nullptr);
    inviteBtn->setTitle("");
    inviteBtn->setBackgroundColor(ui::Color::clear());
    layoutButtonTitleImageEdgeInsetsWithStyle(*inviteBtn, 0, 0);
    // "2" gives 2; an empty or longer text such as "10" gives -1, and the check below hides the
    // button for it as for "4".
    const auto state = model.invite.size() == 1 ? model.invite[0] - '0' : -1;
    if (state < 0 || state > 3) {
        inviteBtn->setHidden(true);
        return;
    }
    // Undoes the hiding a former row may have left.
    inviteBtn->setHidden(false);
    const InviteLook& look = kLooks[state];
    inviteBtn->setTitle(look.title);
    inviteBtn->setTitleColor(colorWithHexString(look.titleColour));
    inviteBtn->setBackgroundColor(colorWithHexString(look.background));
    if (look.bordered) {
        inviteBtn->layer().borderWidth = 1;
        inviteBtn->setImage(ui::Image::named("team"));
        layoutButtonTitleImageEdgeInsetsWithStyle(*inviteBtn, 0, 4);
    }
    setNeedsLayout();
}

void FNNearbyFriendCell::TouchInviteButton(ui::Button&)
{
    if (m_model.invite == "0" && block)
        block(m_model);
}
