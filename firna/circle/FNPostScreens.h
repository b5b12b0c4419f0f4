#pragma once

#include "firna/common/FNCircleListDataModel.h"
#include "firna/common/FNCircleOneModel.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// What the post grids share: the screen a post opens (an image post "2" its image screen, a video
// post "1" its video screen, given the post's id, bottom bar hidden; nothing for another type).
// The height of a post's tile is the tile cell's (FNPersonHomeCollectionCell.h).
std::shared_ptr<ui::ViewController> FNPostScreenFor(const std::string& type, const std::string& itemId);
inline std::shared_ptr<ui::ViewController> FNPostScreenFor(const FNCircleOneModel& post) { return FNPostScreenFor(post.type, post.itemId); }
inline std::shared_ptr<ui::ViewController> FNPostScreenFor(const FNCircleListDataModel& post) { return FNPostScreenFor(post.type, post.itemId); }
// Where a tap on a user leads (an avatar or an author's name on the post screens, a comment's
// avatar): the signed-in user's own home page for their own id, another user's circle home
// otherwise. A page on the stack showing that user is popped back to; if there is none, a new one
// is pushed (animated, bottom bar hidden).
void FNOpenUserHome(const std::string& userUid);
// What a post screen says to a like, favourite, follow or comment before its post has arrived
// (it failed to load, or is still on its way): nothing is sent for a post it does not have.
inline constexpr const char* kNoPostYet = "帖子未加载，暂时无法操作";
// What a video post says when its video cannot be played (it is not there, or not a movie).
inline constexpr const char* kUnplayableVideo = "该视频无法播放";
