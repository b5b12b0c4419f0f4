#pragma once

// Synthetic tracks for the recording's tests: legs walked north in even steps.
#include <initializer_list>
#include <vector>

namespace tracks {

constexpr double kMetresPerDegree = 111195.0; // along a meridian, for the mean earth radius

struct Leg {
    double metres; // horizontal, northwards
    double altitude; // change over the leg
    double seconds;
    int steps;
};

// The start and every step, each made by make(metres north, altitude, seconds from the start).
template <class Make>
auto walk(double altitude, std::initializer_list<Leg> legs, Make make) -> std::vector<decltype(make(0.0, 0.0, 0.0))>
{
    std::vector<decltype(make(0.0, 0.0, 0.0))> out { make(0, altitude, 0) };
    double north = 0, t = 0, a = altitude;
    for (const auto& leg : legs) {
        for (int i = 1; i <= leg.steps; ++i)
            out.push_back(make(north + leg.metres * i / leg.steps, a + leg.altitude * i / leg.steps, t + leg.seconds * i / leg.steps));
        north += leg.metres;
        a += leg.altitude;
        t += leg.seconds;
    }
    return out;
}

}
