/*
 * Shows one coach in a list row, with subviews built in code. awakeFromNib must run first, since
 * setModel and layoutSubviews use the views it creates. setModel fills them and asks for a layout,
 * because the name's measured width decides where the sex icon stands.
 */
#include "firna/assist/FNProfessionalCoachCell.h"

#include "firna/assist/FNOrderCardParts.h"
#include "firna/coach/courses/FNCoachDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/ScreenScaling.h"
#include "firna/net/NetPager.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

void FNProfessionalCoachCell::awakeFromNib()
{
    addCard();
    userIcon = addContentAvatar();
    userIcon->setIdentifier("userIcon");
    userName = addContentLabel("userName", 17, "#1D253D");
    userName->setFont(ui::Font::system(17, ui::FontWeight::Medium));
    genderImg = ui::ImageView::create();
    genderImg->setIdentifier("genderImg");
    contentView().addSubview(genderImg);
    userSkill = addContentLabel("userSkill", 14, "#787C8B");
    numLabel = addContentLabel("numLabel", 14, "#787C8B");
    professorImg = ui::ImageView::create();
    professorImg->setIdentifier("professorImg");
    professorImg->setImage(ui::Image::named("zhuanyejiaolian"));
    contentView().addSubview(professorImg);
}

void FNProfessionalCoachCell::setModel(const FNCoachLInfoModel& coach)
{
    model = coach;
    userIcon->setImageWithURL(coach.avatar, ui::Image::named("DefaultAvatar"));
    userName->setText(coach.name);
    // An unknown skill code reads as the bare label, never as the coach before.
    userSkill->setText(FNOrderSkillText(coach.skill));
    numLabel->setText("证书数量: " + std::to_string(coach.number));
    genderImg->setImage(FNSexIcon(coach.sex));
    setNeedsLayout();
}

void FNProfessionalCoachCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    const double height = contentView().bounds().height(), width = contentView().bounds().width();
    // The avatar shrinks in rows lower than 100, keeping 18 free above and below; at a height of
    // 125 it is 64 wide and starts at 30.5.
    const double side = std::min(64.0, height - 36);
    userIcon->setFrame({ 30, (height - side) / 2, side, side });
    userIcon->layer().cornerRadius = side / 2;
    const double left = userIcon->frame().maxX() + 14;
    // The cap keeps the name and the sex icon off the badge: at a width of 375, left is 108 and
    // the name gets at most 147, so the icon ends at 277 at the latest and the badge starts at
    // 289.
    const double nameWidth = std::min(userName->sizeThatFits({ width, 24 }).width, width - left - 120);
    userName->setFrame({ left, height / 2 - 36, nameWidth, 24 });
    genderImg->setFrame({ userName->frame().maxX() + 6, height / 2 - 32, 16, 16 });
    userSkill->setFrame({ left, height / 2 - 8, width - left - 30, 18 });
    numLabel->setFrame({ left, height / 2 + 16, width - left - 30, 18 });
    professorImg->setFrame({ width - 30 - 56, height / 2 - 36, 56, 20 });
}
