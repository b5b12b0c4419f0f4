/*
 * Lays out the sheet shown when a team could not be joined, and holds the screen-width arithmetic
 * for the team cards. FNTeamLength turns a fraction of the screen width into whole points, and the
 * card's frame, its gap and the spacing inside it are built from those lengths.
 */
#include "firna/social/teams/FNFailJoinTeamView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>

double FNTeamLength(double factor)
{
    return std::ceil(factor * ui::Screen::bounds().width() - 1e-9);
}

ui::Rect FNTeamCardFrame(double heightFactor)
{
    const double width = ui::Screen::bounds().width();
    // On a 375 wide screen x is 11 and the width 375 − 20 = 355. The y stays 0, because
    // addAlertView is given the gap below the card separately.
    return ui::Rect(FNTeamLength(0.0267), 0, width - FNTeamLength(0.0533), FNTeamLength(heightFactor) + DeviceUtils::vg_safeDistanceBottom());
}

double FNTeamCardBottomGap()
{
    return FNTeamLength(0.0267);
}

std::shared_ptr<FNFailJoinTeamView> FNFailJoinTeamView::initFileModelbuttonClick(Block buttonClick)
{
    // The lambda moves from the local parameter by reference, so it relies on makeSheet running it
    // before returning.
    return makeSheet<FNFailJoinTeamView>([&](FNFailJoinTeamView& view) { view.block = std::move(buttonClick); });
}

void FNFailJoinTeamView::setAlertView()
{
    addAlertView(FNTeamCardFrame(0.6133), FNTeamCardBottomGap());
    const double cardWidth = alertView->bounds().width();
    auto title = makeTitleLabel("加入队伍失败");
    alertView->addSubview(title);

    auto text = ui::Label::create(ui::Rect(FNTeamLength(0.08), title->frame().maxY() + FNTeamLength(0.053),
        cardWidth - 2 * FNTeamLength(0.08), FNTeamLength(0.15)));
    text->setIdentifier("contentLabel");
    text->setText("不存在队伍或编号密码错误请检查输入是 否有误。");
    text->setNumberOfLines(2);
    text->setTextAlignment(ui::TextAlignment::Center);
    text->setFont(ui::Font::system(fontSize(16)));
    text->setTextColor(colorWithHexString("#1D253D"));
    alertView->addSubview(text);

    const double inset = FNTeamLength(0.0667);
    const double height = FNTeamLength(0.1467);
    // Measured from the height without the safe-area inset, so the inset stays free below the
    // button. At width 375: 230 − 56 − 24 puts its top at 150.
    auto ok = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect(inset, FNTeamLength(0.6133) - height - FNTeamLength(0.064), cardWidth - 2 * inset, height));
    ok->setIdentifier("knowButton");
    ok->setTitle("知道了");
    ok->setTitleColor(ui::Color::whiteColor());
    ok->setBackgroundColor(baseColor());
    ok->layer().cornerRadius = FNTeamLength(0.04);
    ok->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismiss(); });
    alertView->addSubview(ok);
}
