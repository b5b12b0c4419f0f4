/*
 * Builds a confirmation sheet that names the device and passes the caller's block to the confirm
 * button alone.
 */
#include "firna/device/FNUnbindDeviceView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<FNUnbindDeviceView> FNUnbindDeviceView::initFileModel(std::string name, Block buttonClick)
{
    return makeSheet<FNUnbindDeviceView>([&](FNUnbindDeviceView& view) {
        view.name = std::move(name);
        view.block = std::move(buttonClick);
    });
}

void FNUnbindDeviceView::setAlertView()
{
    addAlertView(297);
    alertView->addSubview(makeTitleLabel("解除头盔绑定"));
    // The name is read while the sheet is laid out, so the factory's callback has to fill it
    // before this method runs.
    auto question = makeMessageLabel("确定要解除设备 " + name + "的绑定吗？", ui::TextAlignment::Center);
    question->setIdentifier("questionLabel");
    alertView->addSubview(question);
    addConfirmButton("确认", scaled(143), block);
    addCancelButton("取消", scaled(211));
}
