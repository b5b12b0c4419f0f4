#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

// Asks before the bound helmet is unbound: "解除头盔绑定", "确定要解除设备 NAME的绑定吗？" (two
// lines at most), "确认" (hands "" to the block and closes) and "取消" (only closes).
class FNUnbindDeviceView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNUnbindDeviceView> initFileModel(std::string name, Block buttonClick);

    void setAlertView() override;

private:
    std::string name;
    Block block;
};
