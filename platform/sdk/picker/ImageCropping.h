#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace picker {

// The picture's size in pixels (its point size times its scale).
ui::Size pixelSize(const ui::Image& image);

// The square an editing picker offers first: as large as the picture's shorter side, centred.
ui::Rect defaultCropRect(const ui::Image& image);

// `rect` (in pixels) moved and cut so that it lies inside the picture, with whole-pixel edges.
// An empty result when nothing of it lies inside.
ui::Rect clampedCropRect(const ui::Image& image, const ui::Rect& rect);

// The part of the picture inside `rect` (in pixels, clamped as above) as a new PNG picture.
// Null when nothing is left or the picture cannot be decoded.
ui::ImagePtr croppedImage(const ui::Image& image, const ui::Rect& rect);

// A picture of `width` × `height` pixels with a diagonal colour ramp from `from` to `to`: the
// demo pictures of the album and the camera.
ui::ImagePtr gradientImage(int width, int height, const ui::Color& from, const ui::Color& to);

}
