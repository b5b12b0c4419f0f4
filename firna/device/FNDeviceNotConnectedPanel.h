#pragma once

#include "platform/ui/View.h"

// The device tab's panel while the helmet is not connected: the not-connected picture above
// "设备未连接\n请将头盔放于手机蓝牙可连接范围内".
class FNDeviceNotConnectedPanel : public ui::View {
public:
    explicit FNDeviceNotConnectedPanel(ui::Rect frame);
};
