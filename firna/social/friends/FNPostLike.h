#pragma once

#include <functional>
#include <string>

class FNBaseViewController;

// The like button of a post tile in a grid (the feed, the search, both user homes): sends the
// like (or its undo) for the post `itemId`; on success `reload` runs (the grids load page 1
// again), a refusal or failure toasts over `screen`. A post without an id sends nothing. With
// `signInFirst` a guest gets the sign-in prompt instead. Nothing runs once `screen` is gone.
void FNLikePostThenReload(FNBaseViewController& screen, const std::string& itemId, bool signInFirst, std::function<void()> reload);
