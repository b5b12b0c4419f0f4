#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

// Asks before the smart button is joined to the helmet: "连接智能头盔", the fixed message, "确认"
// (hands "" to the block and closes; inert without a block) and "取消". The texts given to the
// factory are not used: the sheet's texts are fixed.
class FNConnectSmartDeviceView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNConnectSmartDeviceView> initFileModelbuttonClick(const std::string& title, const std::string& message,
        const std::string& OkBtn, Block block);

    void setAlertView() override;

private:
    Block block;
};
