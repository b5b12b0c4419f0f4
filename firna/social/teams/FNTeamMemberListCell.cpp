/*
 * Draws one team member and reports taps on the two captain actions. awakeFromNib() creates the
 * views once, layoutSubviews() places them, and setModel() fills them and decides which are
 * visible. The action buttons pass the member held in m_model to the block that the table's owner
 * sets.
 */
#include "firna/social/teams/FNTeamMemberListCell.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ZKTools.h"
#include "platform/ui/Image.h"

#include <cstdlib>

void FNTeamMemberListCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    userHead = ui::ImageView::create();
    userHead->setIdentifier("userHead");
    userHead->setClipsToBounds(true);
    contentView().addSubview(userHead);
    userName = addContentLabel("userName", 15, "#1D253D");
    userPhone = addContentLabel("userPhone", 13, "#787C8B");
    userLevel = ui::Button::create(ui::ButtonType::Custom);
    userLevel->setIdentifier("userLevel");
    userLevel->setImage(ui::Image::named("rank"));
    userLevel->setTitleColor(ui::Color::whiteColor());
    userLevel->titleLabel().setFont(ui::Font::system(11));
    userLevel->layer().cornerRadius = 9;
    contentView().addSubview(userLevel);
    isCaptainImage = ui::ImageView::create(ui::Image::named("captain"));
    isCaptainImage->setIdentifier("isCaptainImage");
    contentView().addSubview(isCaptainImage);
    // Builds an action button. The tap handler keeps its code by value but reads block and m_model
    // at the time of the tap, so a reused cell reports the member it shows now.
    auto action = [&](const char* id, const char* title, const char* colour, int64_t code) {
        auto b = ui::Button::create(ui::ButtonType::Custom);
        b->setIdentifier(id);
        b->setTitle(title);
        b->setTitleColor(ui::Color::whiteColor());
        b->titleLabel().setFont(ui::Font::system(13));
        b->setBackgroundColor(colorWithHexString(colour));
        b->layer().cornerRadius = 13;
        b->addTarget(ui::ControlEvent::TouchUpInside, [this, code](ui::Control&) {
            if (block)
                block(code, m_model);
        });
        contentView().addSubview(b);
        return b;
    };
    outBtn = action("outBtn", "移出", "#FF4B3B", 1);
    TransferBtn = action("TransferBtn", "转让队长", "#A0C728", 2);
}

void FNTeamMemberListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // Layout may run before awakeFromNib() has made the views.
    if (!userHead)
        return;
    const ui::Rect b = contentView().bounds();
    // Leaves at least 10 above and below the avatar: a 92-high row gives min(56, 72) = 56, a
    // 60-high row gives 40.
    const double side = std::min(56.0, b.height() - 20);
    userHead->setFrame(ui::Rect(15, (b.height() - side) / 2, side, side));
    userHead->layer().cornerRadius = side / 2;
    const double x = userHead->frame().maxX() + 12;
    // The text stops 110 short of the right edge; the buttons start at 95, which leaves a gap of
    // 15.
    userName->setFrame(ui::Rect(x, b.height() / 2 - 24, b.width() - x - 110, 22));
    userPhone->setFrame(ui::Rect(x, b.height() / 2 + 2, b.width() - x - 110, 20));
    userLevel->setFrame(ui::Rect(x, b.height() / 2 + 24, 80, 18));
    isCaptainImage->setFrame(ui::Rect(userHead->frame().maxX() - 16, userHead->frame().y(), 18, 18));
    outBtn->setFrame(ui::Rect(b.width() - 95, b.height() / 2 - 30, 80, 26));
    TransferBtn->setFrame(ui::Rect(b.width() - 95, b.height() / 2 + 4, 80, 26));
}

// Picks the badge in two steps: an empty level gives the fixed beginner badge and ignores the
// achievement; otherwise the title is the achievement and the rank selects the colour. Level "1"
// takes the first entry of the colour list, while "0", text without a leading number or a rank
// past the list's end keeps the red default.
FNTeamMemberListCell::Badge FNTeamMemberListCell::levelBadge(const std::string& level, const std::string& achievement)
{
    if (level.empty())
        return { "初级", colorWithHexString("#A0C728") };
    Badge badge { " " + achievement, colorWithHexString("#FF3521") };
    char* end = nullptr;
    const long rank = std::strtol(level.c_str(), &end, 10);
    const auto& colours = ZKTools::shareInstance().levelColorList();
    // The end pointer tells "no digits read" from a real number, and the range test guards the
    // rank - 1 index.
    if (end != level.c_str() && rank >= 1 && rank <= static_cast<long>(colours.size()))
        badge.colour = colours[static_cast<size_t>(rank - 1)];
    return badge;
}

void FNTeamMemberListCell::setModel(const FNTeamMemberDataModel& member, bool viewerIsCaptain)
{
    m_model = member;
    userHead->setImageWithURL(member.url, ui::Image::named("DefaultAvatar"));
    userName->setText("昵称：" + member.name);
    userPhone->setText("手机：" + member.phone);
    const Badge badge = levelBadge(member.level, member.achievement);
    userLevel->setTitle(badge.title);
    userLevel->setBackgroundColor(badge.colour);
    isCaptainImage->setHidden(member.isCaptain != "1");
    // Only a captain gets the buttons, and not on the captain's own row. Empty text parses as 0,
    // so a member without the flag counts as an ordinary one.
    const bool actions = viewerIsCaptain && std::strtoll(member.isCaptain.c_str(), nullptr, 10) == 0;
    // Both states are set on every fill because a reused cell still carries those of its previous
    // member.
    outBtn->setHidden(!actions);
    TransferBtn->setHidden(!actions);
}
