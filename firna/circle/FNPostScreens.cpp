#include "firna/circle/FNPostScreens.h"

#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"

std::shared_ptr<ui::ViewController> FNPostScreenFor(const std::string& type, const std::string& itemId)
{
    std::shared_ptr<ui::ViewController> details;
    if (type == "2") {
        auto screen = std::make_shared<FNImageCircleDetailsVC>();
        screen->setItemId(itemId);
        details = screen;
    } else if (type == "1") {
        auto screen = std::make_shared<FNVIideoCircleDetailsVC>();
        screen->setItemId(itemId);
        details = screen;
    } else {
        return nullptr;
    }
    details->hidesBottomBarWhenPushed = true;
    return details;
}
