#pragma once

#include "platform/location/Location.h"

#include <cstdint>
#include <optional>
#include <vector>

// The figures of one recorded ski session, kept as the phone's positions arrive. Each fix costs
// constant time: nothing passes over the stored track again.
//
// Track step (positions that moved): a fix less than `kMinimumStep` metres from the last stored
// fix is dropped and the next one is measured from the same stored fix. A fix whose time does
// not advance, or that implies more than `kImpossibleSpeed` km/h, is an outlier: it adds no
// distance and no speed, is not stored, and the next fix is measured from the last stored one.
//
// Runs are counted as a skier counts them, from the altitudes of the stored fixes: a run is a
// descent separated from the one before by a lift ride. A descent begins once the altitude is
// `kDescentStart` metres under the highest point since the last lift ride, and counts as a run as
// soon as it has dropped `kRunDrop` metres from that point; a descent ends only when the altitude
// climbs `kLiftRise` metres over its lowest point. Smaller wobbles (GPS altitude noise of a few
// metres, a short rise on a flat) neither make nor split runs.
//
// Drop step (altitudes): every loss between two consecutive altitude readings adds to the
// cumulative drop; the first reading only sets the reference.
class FNSkiingSession {
public:
    static constexpr double kMinimumStep = 5.0; // metres
    static constexpr double kImpossibleSpeed = 200.0; // km/h
    static constexpr double kDescentStart = 10.0; // metres
    static constexpr double kRunDrop = 30.0; // metres
    static constexpr double kLiftRise = 20.0; // metres
    // Figures no ski session can have: altitudes outside this range are glitches and change no
    // figure, and no single step is longer than kLongestStep (a jump across the earth after a
    // long gap is not a distance skied).
    static constexpr double kLowestAltitude = -500.0; // metres
    static constexpr double kHighestAltitude = 9000.0; // metres
    static constexpr double kLongestStep = 100000.0; // metres
    static bool believableAltitude(double altitude);

    enum class Step { First,
        TooShort,
        NoTimeElapsed,
        ImpossibleSpeed,
        ImpossibleJump,
        Accepted };

    // The track step for one fix; the fix is stored unless the answer is TooShort,
    // NoTimeElapsed, ImpossibleSpeed or ImpossibleJump.
    Step trackStep(const loc::Location& fix);
    // The drop step for one altitude reading (an unbelievable altitude is left out).
    void dropStep(double altitude);

    std::vector<loc::Location> locationArrayM; // the stored track
    std::optional<loc::Location> preLocation; // the last stored fix
    double sumDistance = 0; // metres
    double fastSpeed = 0; // km/h
    double maxPitch = 0; // largest altitude loss per metre of a step
    int64_t countNum = 0; // runs
    std::optional<double> lastElevation; // metres
    double elevationLoss = 0; // metres
    // The distance of the last dropped or accepted step, in metres (for the log).
    double lastStepDistance = 0;

private:
    void countRuns(double altitude);

    enum class Phase { Unknown,
        Climbing,
        Descending };
    Phase m_phase = Phase::Unknown;
    double m_high = 0; // highest altitude since the last lift ride began
    double m_runTop = 0; // where the current descent began
    double m_low = 0; // lowest altitude of the current descent
    bool m_runCounted = false;
};
