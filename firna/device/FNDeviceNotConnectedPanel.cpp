/*
 * Lays out a fixed picture and message, with no state or actions of its own.
 */
#include "firna/device/FNDeviceNotConnectedPanel.h"

#include "firna/common/ScreenScaling.h"
#include "firna/device/FNDevicePanelKit.h"
#include "platform/ui/ImageView.h"

FNDeviceNotConnectedPanel::FNDeviceNotConnectedPanel(ui::Rect frame)
    : ui::View(frame)
{
    device_panels::lookAsPanel(*this, "NotConnectedView");
    const double width = frame.width();
    auto notConnectedImage = ui::ImageView::create(ui::Image::named("weilianjie15x"));
    notConnectedImage->setFrame(ui::Rect((width - 60) / 2, 40, 60, 60));
    addSubview(notConnectedImage);
    auto notConnectedText = device_panels::label("notConnectedText", ui::Rect(15, 115, width - 30, 60), FNScaledFontSize(15), "#1D253D");
    // The text holds a line break, so it needs two lines. The label starts at 115, which leaves 15
    // below the picture's bottom edge at 100.
    notConnectedText->setNumberOfLines(2);
    notConnectedText->setTextAlignment(ui::TextAlignment::Center);
    notConnectedText->setText("设备未连接\n请将头盔放于手机蓝牙可连接范围内");
    addSubview(notConnectedText);
}
