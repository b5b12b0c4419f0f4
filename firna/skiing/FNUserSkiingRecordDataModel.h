#pragma once

#include "platform/core/Model.h"
#include "platform/location/Location.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One ski record as the app server keeps it. Figures are texts as the server sends them
// (a number becomes its decimal text); `number` (runs) and the place `lat`/`lon` are numbers.
//
// The track travels in `gps` as a track point list: a compact JSON array of {"lat":…,"lon":…}
// objects, one per stored fix in recording order, numbers at full double precision.
struct FNUserSkiingRecordDataModel {
    std::string itemId; // JSON "id"
    std::string createTime; // "yyyy-MM-dd HH:mm:ss", when the recording started
    std::string endTime; // the same format, the recording's last pause
    std::string gps; // the track point list
    std::string km; // distance, kilometres
    std::string slope; // cumulative drop, metres
    std::string time; // duration, whole seconds
    int64_t number = 0; // runs
    std::string speed; // top speed, km/h
    std::string maxSlope; // steepest step, a ratio
    std::string snowResorts; // the resort's name
    std::string snowResortsGps;
    double lat = 0; // the record's place, from the server
    double lon = 0;
    std::string phone;
    std::string userUid;
    std::string userName;
    std::string url; // the owner's avatar

    // The points of `gps` in order; none for a missing, empty or malformed list. Elements
    // without numeric lat and lon, or outside the earth's ranges, are skipped.
    std::vector<loc::Coordinate> trackPoints() const;
    // The track point list of the fixes; nothing when there are none.
    static std::optional<std::string> gpsTextFromLocations(const std::vector<loc::Location>& fixes);

    FN_MODEL_DECLARE(FNUserSkiingRecordDataModel)
};
