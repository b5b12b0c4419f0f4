#pragma once

#include "firna/circle/FNCircleOneModel.h"

#include <memory>

namespace ui {
class ViewController;
}

// What the post grids share: the screen a post opens (an image post "2" its image screen, a video
// post "1" its video screen, given the post's id, bottom bar hidden; nothing for another type) and
// the height of its tile (330 for an image post, 365 for any other).
std::shared_ptr<ui::ViewController> FNPostScreenFor(const FNCircleOneModel& post);
double FNPostTileHeight(const FNCircleOneModel& post);
