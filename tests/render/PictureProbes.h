#pragma once

#include "platform/render/Picture.h"

#include <optional>

namespace render_test {

// How far two colours are apart: the largest difference of a channel, 0–255.
inline int distance(const ui::Color& a, const ui::Color& b)
{
    auto d = [](double x, double y) { return static_cast<int>(std::lround(std::abs(x - y) * 255)); };
    return std::max({ d(a.red, b.red), d(a.green, b.green), d(a.blue, b.blue), d(a.alpha, b.alpha) });
}

inline bool near(const ui::Color& a, const ui::Color& b, int tolerance = 8) { return distance(a, b) <= tolerance; }

// The box (in points) of every pixel that differs from `ground` by more than `tolerance`: where
// something was drawn. Nothing when nothing was.
inline std::optional<ui::Rect> inkBox(const render::Picture& picture, const ui::Color& ground, int tolerance = 40)
{
    int minX = picture.width(), minY = picture.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (distance(picture.pixel(x, y), ground) > tolerance) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return std::nullopt;
    double s = picture.scale();
    return ui::Rect(minX / s, minY / s, (maxX - minX + 1) / s, (maxY - minY + 1) / s);
}

}
