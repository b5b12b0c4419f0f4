/*
 * Shows the matched skier on a card and passes the skier's id on when the user enters the team.
 * initTitle stores the model and the callback, setAlertView lays out the card from that model, and
 * the button leads to touchUpInside. The layout runs from top to bottom, with positions taken from
 * views already placed, so the order of the steps matters.
 */
#include "firna/social/teams/FNMatchFriendsView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ZKTools.h"
#include "firna/social/teams/FNMatchingCardLine.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdio>

std::shared_ptr<FNMatchFriendsView> FNMatchFriendsView::initTitle(const FNMatchFriendsModel& model, Block click)
{
    return makeSheet<FNMatchFriendsView>([&](FNMatchFriendsView& view) {
        // The view keeps its own copy, so the caller's model need not outlive this call.
        view.model = model;
        view.block = std::move(click);
    });
}

std::string FNMatchFriendsView::sexImageName(const std::string& sex)
{
    if (sex.empty() || sex == "0")
        return {};
    return sex == "2" ? "nv" : "nan";
}

void FNMatchFriendsView::setAlertView()
{
    addAlertView(400);
    ui::View& card = *alertView;
    const double width = card.bounds().width();
    card.addSubview(makeTitleLabel("匹配结果"));

    const double side = scaled(72);
    avatarImageView = ui::ImageView::create(ui::Rect((width - side) / 2, scaled(78), side, side));
    avatarImageView->setIdentifier("avatarImageView");
    avatarImageView->layer().cornerRadius = side / 2;
    avatarImageView->setClipsToBounds(true);
    avatarImageView->setImageWithURL(model.avatar, ui::Image::named("DefaultAvatar"));
    card.addSubview(avatarImageView);

    nameLabel = FNMatchingCardLine(card, "nameLabel", model.name, avatarImageView->frame().maxY() + scaled(10), ui::Font::system(fontSize(16)));
    const std::string sex = sexImageName(model.sex);
    // Without a picture name no icon is made, and `sexImageView` stays null.
    if (!sex.empty()) {
        const double icon = scaled(14);
        sexImageView = ui::ImageView::create(ui::Image::named(sex));
        sexImageView->setIdentifier("sexImageView");
        // The name label is fitted to its text, so its right edge is where the name ends. On a
        // card 300 wide, a name of 80 runs from 110 to 190 and the icon starts at 196.
        sexImageView->setFrame(ui::Rect(nameLabel->frame().maxX() + 6, nameLabel->frame().midY() - icon / 2, icon, icon));
        card.addSubview(sexImageView);
    }

    levelButton = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect((width - scaled(75)) / 2, nameLabel->frame().maxY() + scaled(8), scaled(75), scaled(20)));
    levelButton->setIdentifier("levelButton");
    levelButton->layer().cornerRadius = scaled(10);
    levelButton->setTitle(" " + model.levelName);
    levelButton->setTitleColor(ui::Color::whiteColor());
    levelButton->titleLabel().setFont(ui::Font::system(fontSize(10)));
    levelButton->setImage(ui::Image::named("rank"));
    // levelColor may return no colour for `levelSort`; the badge then takes this fixed one.
    levelButton->setBackgroundColor(ZKTools::shareInstance().levelColor(model.levelSort).value_or(colorWithHexString("#FF3521")));
    card.addSubview(levelButton);

    resortLabel = FNMatchingCardLine(card, "resortLabel", model.snowResortsName, levelButton->frame().maxY() + scaled(14), ui::Font::boldSystem(fontSize(17)));
    // Replaces the fitted frame with one that spans the card less 25 scaled units a side; the
    // centred alignment keeps the text in the middle.
    resortLabel->setFrame(ui::Rect(scaled(25), resortLabel->frame().y(), width - 2 * scaled(25), resortLabel->frame().height()));

    distanceLabel = FNMatchingCardLine(card, "distanceLabel", "距您" + model.distance + "km", resortLabel->frame().maxY() + scaled(8),
        ui::Font::system(fontSize(14)));
    const double pin = scaled(14);
    auto pinView = ui::ImageView::create(ui::Image::named("zhima-fujinkehuan"));
    pinView->setIdentifier("distanceIcon");
    // The text alone is centred and the pin hangs to its left, so the label must be placed first.
    pinView->setFrame(ui::Rect(distanceLabel->frame().x() - 6 - pin, distanceLabel->frame().midY() - pin / 2, pin, pin));
    card.addSubview(pinView);

    auto enter = makeAccentButton("进入组队", scaled(300));
    enter->setIdentifier("enterTeamButton");
    enter->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { touchUpInside(); });
    card.addSubview(enter);
}

void FNMatchFriendsView::touchUpInside()
{
    // The callback may drop the last outside reference to this popup. `keep` holds it until
    // dismiss has run, and with it the `userUid` that the callback receives by reference.
    auto keep = shared_from_this();
    if (block)
        block(model.userUid);
    dismiss();
}
