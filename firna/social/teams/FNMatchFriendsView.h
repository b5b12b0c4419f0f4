#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "firna/social/teams/FNMatchingModels.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// The popups of random teammate matching. Each closes on a tap of its mask or its cancel button
// without calling its block; the confirming action calls the block (when set) and then closes.
//
// "匹配结果": the matched skier (picture, name with the sex icon, the level badge, the resort,
// "距您%@km") and "进入组队", which hands the skier's `userUid` to the block.
class FNMatchFriendsView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNMatchFriendsView> initTitle(const FNMatchFriendsModel& model, Block click);

    void setAlertView() override;

    // The sex icon's picture for a `sex` value: "" for none ("0" or missing), "nv" for "2",
    // "nan" for anything else.
    static std::string sexImageName(const std::string& sex);

private:
    void touchUpInside();

    FNMatchFriendsModel model;
    Block block;
    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::ImageView> sexImageView;
    std::shared_ptr<ui::Button> levelButton;
    std::shared_ptr<ui::Label> resortLabel;
    std::shared_ptr<ui::Label> distanceLabel;
};
