#pragma once

#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace ui {
class Button;
class ImageView;
}

// Which picture addresses the app loads. Post covers, avatars and pictures come from other users,
// so an address is loaded only when it is https or lies under the app's own upload root (the
// object store the app uploads to; the loopback demo server when one stands in); anything else
// (http elsewhere, file:, other schemes, text that is no address) keeps the placeholder.
namespace image_address {

bool allowed(const std::string& address);
// The rule as it stands now, as a function that any thread may call (the app's own upload root
// is read once, here): for redirects of picture fetches.
std::function<bool(const std::string&)> rule();
// Makes the rule the image cache's: every picture any view loads from an address follows it.
void installInImageCache();
// Whether the address lies on the app's own server (its upload root's scheme, host and port).
bool onOwnServer(const std::string& address);

// setImageWithURL for allowed addresses; the placeholder alone otherwise.
void load(ui::ImageView& view, const std::string& address, ui::ImagePtr placeholder = nullptr);
void load(ui::Button& button, const std::string& address, unsigned state, ui::ImagePtr placeholder = nullptr);

}
