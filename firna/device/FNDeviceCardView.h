#pragma once

#include "firna/device/FNHelmetFrames.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The device tab's card: the bound helmet's picture and name, its link, positioning and battery,
// the smart-button entry, "在线客服", "解除绑定", "蓝牙音频配对", and the switch row of the
// light, positioning and team panels (shown while the helmet is connected). Its buttons run the
// actions it is given.
class FNDeviceCardView : public ui::View {
public:
    using Action = std::function<void(ui::Button&)>;
    struct Actions {
        Action panelSwitch, smartButton, onlineService, unbind, bluetoothGuide;
    };
    // The switch row's buttons.
    enum class Panel { Light,
        Positioning,
        Team };
    FNDeviceCardView(ui::Rect frame, Actions actions);

    // The bound helmet's name and picture.
    void showHelmet(const std::string& matchCode, const std::string& picture);
    // The helmet's link: connected shows the switch row; otherwise the link, the positioning and
    // the battery read as not connected.
    void showLink(bool connected);
    // The battery and positioning a helmet report carries.
    void showReport(const FNHelmetFrames::Report& report);
    void showSmartButton(bool connected);
    bool smartButtonConnected() const { return smartButton->isSelected(); }

    // The panel of the selected switch button, or nothing when none is.
    std::optional<Panel> selectedPanel() const;
    // Selects the tapped switch button and gives its panel; nothing when it was selected already.
    std::optional<Panel> choose(ui::Button& sender);

private:
    void build(Actions actions);
    void makeHelmet(double cardWidth);
    void makeStateRows(double cardWidth);
    void makeSmartButton(Actions& actions);
    void makeLinks(double width, double cardWidth, Actions& actions);
    void makeSwitchRow(double width, double cardWidth, const Actions& actions);

    std::shared_ptr<ui::Button> lightBtn, GPSBtn, GroupBtn, CustomerService, smartButton, unbindButton, bluetoothGuideButton;
    std::shared_ptr<ui::Label> DeviceName, ConnectionState, ConnectionDeviceState, BatteryLevel, smartBtnLabel;
    std::shared_ptr<ui::ImageView> ConnectionState_image, ConnectionDeviceState_image, device_image;
    std::shared_ptr<ui::View> ConnectionDeviceTitileView, switchRow;
};
