#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

// Where the team popups' cards stand (the join failure and the invitation): width W −
// ceil(0.0533W), ceil(0.0267W) in from the left, ceil(heightFactor × W) plus the bottom safe-area
// inset high; at rest the lower edge is ceil(0.0267W) above the screen's bottom. W: screen width.
ui::Rect FNTeamCardFrame(double heightFactor);
// ceil(factor × W) for the screen width W, without the rounding noise of the product (1.12 × 375
// is 420, not 421).
double FNTeamLength(double factor);
double FNTeamCardBottomGap();

// Says that a team could not be joined: "加入队伍失败", the two-line explanation and "知道了",
// which closes it (as a tap on the mask does). The block it is made with is never called.
class FNFailJoinTeamView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNFailJoinTeamView> initFileModelbuttonClick(Block buttonClick = {});

    void setAlertView() override;

private:
    Block block;
};
