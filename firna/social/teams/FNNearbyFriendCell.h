#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/social/teams/FNNearbyFriendModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>

// A nearby skier: picture, name, gender icon, "距您%@km" and the invite button, whose look
// follows the invitation state; only "邀请入队" (state 0) reacts, handing the row's model to
// `block`. A row always starts from the plain look, so a reused row never keeps its former
// row's icon or button.
class FNNearbyFriendCell : public FNBaseViewCell {
public:
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setModel(const FNNearbyFriendModel& model);
    const FNNearbyFriendModel& model() const { return m_model; }

    std::function<void(const FNNearbyFriendModel&)> block;

private:
    void TouchInviteButton(ui::Button&);

    std::shared_ptr<ui::ImageView> userHead;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Label> distance;
    std::shared_ptr<ui::ImageView> gender;
    std::shared_ptr<ui::Button> inviteBtn;
    FNNearbyFriendModel m_model;
};
