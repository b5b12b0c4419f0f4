#include "firna/circle/FNPostScreens.h"

#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"

std::shared_ptr<ui::ViewController> FNPostScreenFor(const FNCircleOneModel& post)
{
    std::shared_ptr<ui::ViewController> details;
    if (post.type == "2") {
        auto screen = std::make_shared<FNImageCircleDetailsVC>();
        screen->itemId = post.itemId;
        details = screen;
    } else if (post.type == "1") {
        auto screen = std::make_shared<FNVIideoCircleDetailsVC>();
        screen->itemId = post.itemId;
        details = screen;
    } else {
        return nullptr;
    }
    details->hidesBottomBarWhenPushed = true;
    return details;
}

double FNPostTileHeight(const FNCircleOneModel& post) { return post.type == "2" ? 330 : 365; }
