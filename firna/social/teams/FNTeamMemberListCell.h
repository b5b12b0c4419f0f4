#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/social/teams/FNTeamMemberDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>

// A member row of the team page: avatar, "昵称：%@", "手机：%@", the level badge, the captain
// mark, and for the captain's view of other members the expel (action 1) and hand-over (action 2)
// buttons.
class FNTeamMemberListCell : public FNBaseViewCell {
public:
    using Block = std::function<void(int64_t action, const FNTeamMemberDataModel& member)>;

    void awakeFromNib() override;
    void layoutSubviews() override;
    // Fills the row; `viewerIsCaptain`: the signed-in user captains the team.
    void setModel(const FNTeamMemberDataModel& member, bool viewerIsCaptain);
    const FNTeamMemberDataModel& model() const { return m_model; }

    Block block;

    // The badge for a member's `level` and `achievement`: the title and its background.
    struct Badge {
        std::string title;
        ui::Color colour;
    };
    static Badge levelBadge(const std::string& level, const std::string& achievement);

private:
    std::shared_ptr<ui::ImageView> userHead;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Label> userPhone;
    std::shared_ptr<ui::Button> userLevel;
    std::shared_ptr<ui::ImageView> isCaptainImage;
    std::shared_ptr<ui::Button> outBtn;
    std::shared_ptr<ui::Button> TransferBtn;
    FNTeamMemberDataModel m_model;
};
