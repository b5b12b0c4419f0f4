#pragma once

#include "platform/ui/Color.h"

#include <string>

namespace testing_support {

// A movie whose frames are known: its background is red for the first second, green for the
// second, blue for the third, yellow afterwards, and a white square 1/4 of its width wide moves
// from the left edge to the right one over its length. H.264 at `fps` frames a second.
struct KnownClip {
    static constexpr int kWidth = 72;
    static constexpr int kHeight = 128;
    // The background colour at `seconds`.
    static ui::Color background(double seconds);
    // Writes it; false when the movie library cannot.
    static bool write(const std::string& path, double seconds, int fps = 10, std::string* error = nullptr);
};

// A path of this process's own in the temporary folder, ending in `name`: other test programs, of
// this build or another, may run beside this one and write files of the same names.
std::string ownTempFile(const std::string& name);

// True when `a` is `b` within `tolerance` on each channel (0–1), as compressed pictures come back.
bool nearColor(const ui::Color& a, const ui::Color& b, double tolerance = 0.16);

}
