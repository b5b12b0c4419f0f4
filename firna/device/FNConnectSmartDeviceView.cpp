/*
 * Shows a fixed confirmation sheet. The factory keeps only the block, and setAlertView hands it to
 * the confirm button.
 */
#include "firna/device/FNConnectSmartDeviceView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<FNConnectSmartDeviceView> FNConnectSmartDeviceView::initFileModelbuttonClick(const std::string&, const std::string&,
    const std::string&, Block block)
{
    return makeSheet<FNConnectSmartDeviceView>([&](FNConnectSmartDeviceView& view) {
        view.block = std::move(block);
    });
}

void FNConnectSmartDeviceView::setAlertView()
{
    addAlertView(321);
    alertView->addSubview(makeTitleLabel("连接智能头盔"));
    auto message = makeMessageLabel("按钮连接智能头盔后将断开与手机的连接若需要再次连接手机则需要对按钮进行重置操作。", ui::TextAlignment::Center);
    message->setIdentifier("messageLabel");
    message->setNumberOfLines(0);
    ui::Rect frame = message->frame();
    // Measures the wrapped message at the label's own width, under a height limit too large to
    // matter, so that the frame becomes as tall as its lines.
    frame.size.height = message->sizeThatFits(ui::Size { frame.width(), 1e6 }).height;
    message->setFrame(frame);
    alertView->addSubview(message);
    addConfirmButton("确认", scaled(167), block);
    addCancelButton("取消", scaled(235));
}
