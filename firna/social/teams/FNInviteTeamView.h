#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "platform/core/Json.h"

#include <functional>
#include <string>

namespace ui {
class ImageView;
}

// A waiting team invitation: "邀请组队", the inviter's avatar and name, "vozedu", the distance
// ("距您%.2fkm"), "同意入队" (hands "" to the block, then closes) and "拒绝" (hands "" to
// `refuseBlock`, then closes). A tap on the mask only closes. The card is built once, from the
// invitation as it is when the popup is made.
class FNInviteTeamView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    // `dictionary` keys read: `avatar`, `name`, `distance`.
    static std::shared_ptr<FNInviteTeamView> initWithDictionary(std::shared_ptr<core::Json> dictionary, Block click);

    Block refuseBlock; // set before show()

    void setAlertView() override;

private:
    std::shared_ptr<core::Json> data;
    Block block;
    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> distanceLabel;
};
