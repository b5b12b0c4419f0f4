#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

// The sheet that names the device a search found: "搜索到设备-智能头盔" (type 0) or
// "搜索到设备-智能按钮" (any other type), the device's name and picture, and "确认连接", which
// hands "" to the block (the tab connects the device) and closes. The mask only closes it.
class FNDeviceFoundView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNDeviceFoundView> initFileModelbutton(std::string name, long DeviceType, Block Click);

    void setAlertView() override;

private:
    std::string devUID;
    long devType = 0;
    Block block;
};
