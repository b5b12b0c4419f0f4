#pragma once

#include "platform/sdk/maps/MapAnnotations.h"

// An animated marker that can be paused: while `isPaused` is set its steps do nothing, so it
// keeps its place, and its move goes on from there once the flag is cleared.
class PausableMovingAnnotation : public maps::AnimatedAnnotation {
public:
    bool isPaused = false;
    void step(double timeDelta) override
    {
        if (!isPaused)
            maps::AnimatedAnnotation::step(timeDelta);
    }
};
