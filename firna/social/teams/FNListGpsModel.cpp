/*
 * Maps a member's fields and turns the two coordinate texts into a checked position.
 */
#include "firna/social/teams/FNListGpsModel.h"

#include "platform/core/ModelMapping.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

FN_MODEL_DEFINE(FNListGpsModel, name, avatar, userUid, lat, lon)

namespace {

std::optional<double> decimalText(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot read, so "45.1x" fails the end test. It never
    // clears errno, hence the reset above.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}

std::optional<loc::Coordinate> FNListGpsModel::coordinate() const
{
    auto latitude = decimalText(lat);
    auto longitude = decimalText(lon);
    // Both must be zero to be dropped: (0, 12.5) passes on to isValid.
    if (!latitude || !longitude || (*latitude == 0 && *longitude == 0))
        return std::nullopt;
    loc::Coordinate place { *latitude, *longitude };
    if (!place.isValid())
        return std::nullopt;
    return place;
}
