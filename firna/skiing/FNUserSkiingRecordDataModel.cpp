/*
 * Names the record's mapped fields and converts its track in both directions. gpsTextFromLocations
 * writes the latitude and longitude of each fix as JSON text, and trackPoints reads such text back
 * into coordinates.
 */
#include "firna/skiing/FNUserSkiingRecordDataModel.h"

#include "firna/common/ToolUtils.h"
#include "platform/core/ModelMapping.h"

#include <nlohmann/json.hpp>

FN_MODEL_DEFINE(FNUserSkiingRecordDataModel, itemId, createTime, endTime, gps, km, slope, time, number, speed, maxSlope, snowResorts,
    snowResortsGps, lat, lon, phone, userUid, userName, url)

std::vector<loc::Coordinate> FNUserSkiingRecordDataModel::trackPoints() const
{
    std::vector<loc::Coordinate> points;
    if (gps.empty())
        return points;
    auto list = ToolUtils::dictionaryOrArrayWithJsonString(gps);
    // The helper can yield an object as well as an array, and only an array counts as a track.
    if (!list || !list->is_array())
        return points;
    points.reserve(list->size());
    for (auto& element : *list) {
        if (!element.is_object())
            continue;
        auto lat = element.find("lat");
        auto lon = element.find("lon");
        // The type is tested before get<double>(), which throws on a value that is not a number,
        // for instance a latitude sent as text.
        if (lat == element.end() || lon == element.end() || !lat->is_number() || !lon->is_number())
            continue;
        loc::Coordinate point { lat->get<double>(), lon->get<double>() };
        if (point.isValid())
            points.push_back(point);
    }
    return points;
}

std::optional<std::string> FNUserSkiingRecordDataModel::gpsTextFromLocations(const std::vector<loc::Location>& fixes)
{
    // Without fixes the result is no text at all, rather than an empty list "[]".
    if (fixes.empty())
        return std::nullopt;
    auto list = core::Json::array();
    for (auto& fix : fixes)
        list.push_back({ { "lat", fix.coordinate.latitude }, { "lon", fix.coordinate.longitude } });
    return ToolUtils::jsonStringCompactFormatForNSArray(list);
}
