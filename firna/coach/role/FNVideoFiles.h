#pragma once

#include "platform/ui/View.h"

#include <string>

// What the display-video screens share about video files and playing them.
namespace videofiles {

bool endsWith(const std::string& text, const std::string& tail);
// The last part of a file name after its last ".".
std::string extensionOf(const std::string& name);
// Plays `url` in the photo browser, inside `container` or, without one, in the window.
void openBrowser(const std::string& url, ui::View* container);

}
