#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/social/friends/FNFollowInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A row of follows or fans: avatar, name and the follow button "已关注" (selected, white) /
// "关注" (accent colour). In the follows panel (`type` 1) a tap flips the button and hands the
// row's `publicityUid` to `fansFollowSelect`; elsewhere the button does nothing.
class FNFanFollowListCell : public FNBaseViewCell {
public:
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setType(int64_t type) { m_type = type; }
    // Shows the row as followed.
    void setModel(const FNFollowInfoModel& model);
    const FNFollowInfoModel& model() const { return m_model; }
    // The button's state and colour: selected and white while following.
    void setFollowing(bool following);

    std::function<void(const std::string& publicityUid)> fansFollowSelect;

private:
    void TouchFansFollowBtn(ui::Button&);

    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Button> FansFollowBtn;
    FNFollowInfoModel m_model;
    int64_t m_type = 0;
};
