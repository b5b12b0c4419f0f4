/*
 * Shows a share sheet: a panel at the bottom edge with a summary of the items' texts, a WeChat
 * button and a cancel button. The items are kept from construction and merged into a single WeChat
 * message only when that button is tapped. Both buttons dismiss the sheet.
 */
#include "platform/sdk/share/ActivityViewController.h"

#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace share {

ActivityViewController::ActivityViewController(std::vector<Item> items)
    : m_items(std::move(items))
{
    // Keeps the presenting screen visible behind the half-transparent background set in
    // viewDidLoad().
    modalPresentationStyle = ui::ModalPresentationStyle::OverFullScreen;
}

void ActivityViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const ui::Rect b = view()->bounds();
    view()->setBackgroundColor(ui::Color::white(0, 0.4));
    // Holds the label (12 to 52) and the two buttons (58 to 108 and 116 to 166); a further row
    // needs a larger value.
    const double height = 180;
    auto panel = ui::View::create(ui::Rect(0, b.height() - height, b.width(), height));
    panel->setIdentifier("sharePanel");
    panel->setBackgroundColor(ui::Color::white(0.97));
    panel->layer().cornerRadius = 12;
    view()->addSubview(panel);
    std::string summary;
    // Items without text leave no stray space: "A", "" and "B" give "A B".
    for (const auto& item : m_items)
        if (!item.text.empty())
            summary += (summary.empty() ? "" : " ") + item.text;
    auto label = ui::Label::create(ui::Rect(16, 12, b.width() - 32, 40));
    label->setText(summary);
    label->setNumberOfLines(2);
    label->setFont(ui::Font::system(13));
    label->setTextColor(ui::Color::white(0.4));
    panel->addSubview(label);
    // Captures by reference, so it may be used only while viewDidLoad() is running.
    auto button = [&](const std::string& id, const std::string& title, double y) {
        auto b2 = ui::Button::create(ui::ButtonType::Custom, ui::Rect(16, y, b.width() - 32, 50));
        b2->setIdentifier(id);
        b2->setTitle(title);
        b2->setTitleColor(ui::Color::rgb255(0, 122, 255));
        b2->setBackgroundColor(ui::Color::whiteColor());
        b2->layer().cornerRadius = 10;
        panel->addSubview(b2);
        return b2;
    };
    button("shareWeChat", "微信", 58)->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        // The sheet closes without waiting for an outcome of the share.
        sendToWeChat();
        dismissViewController(true);
    });
    button("shareCancel", "取消", 116)->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismissViewController(true); });
}

void ActivityViewController::sendToWeChat()
{
    wechat::WeChatApi::Share out;
    for (const auto& item : m_items) {
        // Texts are all joined, but one image and one link fit: items "A" with link 1 and "B" with
        // link 2 send both texts on separate lines and link 1.
        if (!item.text.empty())
            out.text += (out.text.empty() ? "" : "\n") + item.text;
        // Tests the bytes gathered so far, so an image that yields no PNG data leaves the place to
        // the next one.
        if (item.image && out.png.empty())
            out.png = item.image->pngData();
        if (!item.url.empty() && out.link.empty())
            out.link = item.url;
    }
    wechat::WeChatApi::shared().shareToSession(std::move(out));
}

}
