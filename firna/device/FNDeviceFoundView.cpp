/*
 * Builds a popup that presents one found device and asks the user to confirm connecting to it.
 * initFileModelbutton stores the name, type and callback, and setAlertView lays out the content
 * from them, so they must be set before it runs.
 */
#include "firna/device/FNDeviceFoundView.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<FNDeviceFoundView> FNDeviceFoundView::initFileModelbutton(std::string name, long DeviceType, Block Click)
{
    return makeSheet<FNDeviceFoundView>([&](FNDeviceFoundView& view) {
        view.devUID = std::move(name);
        view.devType = DeviceType;
        view.block = std::move(Click);
    });
}

void FNDeviceFoundView::setAlertView()
{
    addAlertView(331);
    const double width = alertView->bounds().width();
    alertView->addSubview(makeTitleLabel(devType == 0 ? "搜索到设备-智能头盔" : "搜索到设备-智能按钮"));

    auto name = ui::Label::create(ui::Rect(scaled(28), scaled(72), width - 2 * scaled(28), 0));
    name->setIdentifier("devUIDLabel");
    name->setText(devUID);
    name->setFont(ui::Font::system(fontSize(17)));
    name->setTextColor(colorWithHexString("#1D253D"));
    name->setTextAlignment(ui::TextAlignment::Center);
    ui::Rect frame = name->frame();
    // The label starts with height 0. Measuring it at its fixed width, with 1e6 as a practically
    // unlimited height, gives the height the name needs.
    frame.size.height = name->sizeThatFits(ui::Size { frame.width(), 1e6 }).height;
    name->setFrame(frame);
    alertView->addSubview(name);

    // The same test as for the title, so text and picture agree: 0 gives Helmet_picture, while 1
    // or -1 gives zhineng2.
    auto picture = ui::ImageView::create(ui::Image::named(devType == 0 ? "Helmet_picture" : "zhineng2"));
    picture->setIdentifier("deviceImage");
    // The product picture fills the card's picture area (between the name and the button),
    // whatever size the picture was drawn at.
    const double side = scaled(120);
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    // Centred across the popup: with a width of 300 and a side of 120 the picture starts at 90.
    picture->setFrame(ui::Rect((width - side) / 2, scaled(110), side, side));
    alertView->addSubview(picture);

    addConfirmButton("确认连接", scaled(245), block);
}
