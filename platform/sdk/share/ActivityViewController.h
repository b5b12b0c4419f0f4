#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace share {

// The system share sheet: the items to share (texts, pictures, links) and the places to send
// them. Presented over the screen; this stand-in offers WeChat (the items go to the WeChat
// stand-in's chat share: the texts joined by new lines, the first picture as PNG, the first link)
// and cancel.
class ActivityViewController : public ui::ViewController {
public:
    struct Item {
        std::string text;
        ui::ImagePtr image;
        std::string url;
    };
    explicit ActivityViewController(std::vector<Item> items);

    const std::vector<Item>& items() const { return m_items; }
    void viewDidLoad() override;
    // For a popover on a large screen: where it points from.
    ui::Rect sourceRect;

private:
    void sendToWeChat();
    std::vector<Item> m_items;
};

}
