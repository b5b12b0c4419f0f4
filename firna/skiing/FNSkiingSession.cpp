/*
 * Turns fixes and altitude readings into running session figures. trackStep measures each fix
 * against the last stored one and passes the altitudes of stored fixes to countRuns, while
 * dropStep keeps its own reference altitude. Both depend on arrival order.
 */
#include "firna/skiing/FNSkiingSession.h"

#include <cmath>

bool FNSkiingSession::believableAltitude(double altitude)
{
    return std::isfinite(altitude) && altitude >= kLowestAltitude && altitude <= kHighestAltitude;
}

FNSkiingSession::Step FNSkiingSession::trackStep(const loc::Location& fix)
{
    if (!preLocation) {
        locationArrayM.push_back(fix);
        preLocation = fix;
        countRuns(fix.altitude);
        return Step::First;
    }
    double d = fix.distanceFromLocation(*preLocation);
    lastStepDistance = d;
    // Negated so that a NaN distance, which fails every comparison, is rejected too.
    if (!(d >= kMinimumStep))
        return Step::TooShort;
    double dt = fix.timestamp - preLocation->timestamp;
    if (!(dt > 0))
        return Step::NoTimeElapsed;
    if (!(d <= kLongestStep))
        return Step::ImpossibleJump;
    // Metres per second to km/h: 50 m in 2 s gives 90.
    double v = d / dt * 3.6;
    if (!(v <= kImpossibleSpeed))
        return Step::ImpossibleSpeed;

    sumDistance += d;
    if (v > fastSpeed)
        fastSpeed = v;
    if (believableAltitude(preLocation->altitude) && believableAltitude(fix.altitude)) {
        double r = (preLocation->altitude - fix.altitude) / d;
        if (std::isfinite(r) && r > maxPitch)
            maxPitch = r;
    }
    countRuns(fix.altitude);
    locationArrayM.push_back(fix);
    preLocation = fix;
    return Step::Accepted;
}

void FNSkiingSession::countRuns(double altitude)
{
    if (!believableAltitude(altitude))
        return;
    switch (m_phase) {
    case Phase::Unknown:
        m_phase = Phase::Climbing;
        m_high = altitude;
        break;
    case Phase::Climbing:
        if (altitude > m_high)
            m_high = altitude;
        // With a high of 2000, 1990 starts the descent, 1970 counts the run, and a climb back to
        // 1990 ends it.
        if (altitude <= m_high - kDescentStart) {
            m_phase = Phase::Descending;
            m_runTop = m_high;
            m_low = altitude;
            m_runCounted = false;
        }
        break;
    case Phase::Descending:
        if (altitude < m_low)
            m_low = altitude;
        if (altitude >= m_low + kLiftRise) {
            m_phase = Phase::Climbing;
            m_high = altitude;
        }
        break;
    }
    // Checked after the switch, so one fix that drops 30 m both starts and counts a run.
    if (m_phase == Phase::Descending && !m_runCounted && m_runTop - m_low >= kRunDrop) {
        m_runCounted = true;
        ++countNum;
    }
}

void FNSkiingSession::dropStep(double altitude)
{
    if (!believableAltitude(altitude))
        return;
    if (lastElevation && altitude < *lastElevation)
        elevationLoss += *lastElevation - altitude;
    // Rises move the reference too: 100, 90, 95, 85 adds 10 + 10 = 20.
    lastElevation = altitude;
}
