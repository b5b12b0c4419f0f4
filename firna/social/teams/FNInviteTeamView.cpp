/*
 * Builds the invitation card and reports the answer to it. The factory stores the invitation and
 * the accept callback, and setAlertView then reads them, so the store has to come first. The texts
 * run downwards, with tops taken from the frame above, while the two buttons are stacked upwards
 * from the card's bottom. Either button calls its callback, if set, and then dismisses the popup.
 */
#include "firna/social/teams/FNInviteTeamView.h"

#include "firna/common/StringCategory.h"

#include "firna/common/ColorCategory.h"
#include "firna/social/teams/FNFailJoinTeamView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>

std::shared_ptr<FNInviteTeamView> FNInviteTeamView::initWithDictionary(std::shared_ptr<core::Json> dictionary, Block click)
{
    return makeSheet<FNInviteTeamView>([&](FNInviteTeamView& view) {
        // A null invitation becomes an empty object, because setAlertView dereferences `data`
        // without testing it.
        view.data = dictionary ? std::move(dictionary) : std::make_shared<core::Json>(core::Json::object());
        view.block = std::move(click);
    });
}

void FNInviteTeamView::setAlertView()
{
    // The button layout below repeats this 1.12 to find the card's bottom, so the two values must
    // change together.
    addAlertView(FNTeamCardFrame(1.12), FNTeamCardBottomGap());
    const double cardWidth = alertView->bounds().width();
    const core::Json& invitation = *data;

    auto title = makeTitleLabel("邀请组队");
    alertView->addSubview(title);

    const double side = FNTeamLength(0.192);
    avatarImageView = ui::ImageView::create(ui::Rect((cardWidth - side) / 2, title->frame().maxY() + FNTeamLength(0.064), side, side));
    avatarImageView->setIdentifier("avatarImageView");
    avatarImageView->layer().cornerRadius = side / 2;
    avatarImageView->setClipsToBounds(true);
    avatarImageView->setImageWithURL(core::textAt(invitation, "avatar"), ui::Image::named("DefaultAvatar"));
    alertView->addSubview(avatarImageView);

    // Full-width label with centred text. Its height is one and a half times `size`, rounded up,
    // so 18 gives 27 and 14 gives 21.
    auto line = [&](const char* id, const std::string& text, double top, double size, const char* colour) {
        auto label = ui::Label::create(ui::Rect(0, top, cardWidth, std::ceil(size * 1.5)));
        label->setIdentifier(id);
        label->setText(text);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::system(fontSize(size)));
        label->setTextColor(colorWithHexString(colour));
        alertView->addSubview(label);
        return label;
    };
    nameLabel = line("nameLabel", core::textAt(invitation, "name"), avatarImageView->frame().maxY() + FNTeamLength(0.032), 18, "#1D253D");
    // Replaces the regular font that the helper has just set, at the same size.
    nameLabel->setFont(ui::Font::boldSystem(fontSize(18)));
    auto slogan = line("sloganLabel", "vozedu", nameLabel->frame().maxY() + FNTeamLength(0.016), 14, "#8E94A4");

    const std::string distance = "距您" + FNDecimalText(core::decimal(invitation, "distance"), 2, "0.00") + "km";
    distanceLabel = line("distanceLabel", distance, slogan->frame().maxY() + FNTeamLength(0.032), 14, "#8E94A4");
    // Shrinks the full-width label to its text, so that the pin can stand right beside it.
    distanceLabel->sizeToFit();
    ui::Rect frame = distanceLabel->frame();
    const double icon = 14;
    // Centres pin, gap and text as one group. With a card 300 wide and a text of 100, the text
    // starts at (300 - 100 + 20) / 2 = 110 and the pin at 90, which leaves 90 free on both sides.
    frame.origin.x = (cardWidth - frame.width() + icon + 6) / 2;
    distanceLabel->setFrame(frame);
    auto pin = ui::ImageView::create(ui::Image::named("zhima-fujinkehuan"));
    pin->setIdentifier("distanceIcon");
    pin->setFrame(ui::Rect(frame.x() - 6 - icon, frame.y() + (frame.height() - icon) / 2, icon, icon));
    alertView->addSubview(pin);

    const double inset = FNTeamLength(0.0667);
    const double height = FNTeamLength(0.1467);
    const double bottom = FNTeamLength(1.12) - FNTeamLength(0.064);
    auto refuse = ui::Button::create(ui::ButtonType::Custom, ui::Rect(inset, bottom - height, cardWidth - 2 * inset, height));
    refuse->setIdentifier("refuseButton");
    refuse->setTitle("拒绝");
    refuse->setTitleColor(colorWithHexString("#1D253D"));
    refuse->setBackgroundColor(colorWithHexString("#F2F5F8"));
    refuse->layer().cornerRadius = FNTeamLength(0.04);
    // The handler captures a plain `this`, so it adds no ownership of the popup.
    refuse->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (refuseBlock)
            refuseBlock("");
        dismiss();
    });
    alertView->addSubview(refuse);

    // Placed from the refuse button's top edge, so that button has to be laid out first.
    auto agree = ui::Button::create(ui::ButtonType::Custom, ui::Rect(inset, refuse->frame().y() - FNTeamLength(0.032) - height, cardWidth - 2 * inset, height));
    agree->setIdentifier("agreeButton");
    agree->setTitle("同意入队");
    agree->setTitleColor(ui::Color::whiteColor());
    agree->setBackgroundColor(baseColor());
    agree->layer().cornerRadius = FNTeamLength(0.04);
    agree->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (block)
            block("");
        dismiss();
    });
    alertView->addSubview(agree);
}
