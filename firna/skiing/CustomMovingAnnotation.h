#pragma once

#include "firna/skiing/PausableMovingAnnotation.h"

#include <functional>

// The replay's marker: after every step (paused or not) it calls `stepCallback`.
class CustomMovingAnnotation : public PausableMovingAnnotation {
public:
    std::function<void()> stepCallback;
    void step(double timeDelta) override
    {
        PausableMovingAnnotation::step(timeDelta);
        if (stepCallback)
            stepCallback();
    }
};
