#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The part of an affine transform that the app uses on views: scale and translation, applied
// around the view's centre. Rotation is recorded on layers only.
struct Transform {
    double scaleX = 1, scaleY = 1;
    double translateX = 0, translateY = 0;

    bool operator==(const Transform&) const = default;

    static Transform identity() { return {}; }
    static Transform scale(double sx, double sy) { return Transform { sx, sy, 0, 0 }; }
    static Transform translation(double tx, double ty) { return Transform { 1, 1, tx, ty }; }
    bool isIdentity() const { return *this == Transform {}; }
};

}
