#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// A course as its booking screen loads it ("serveRole/findOneDetail"): the bookable days, each
// with the resorts offering slots that day, each with its time slots.

// One bookable time slot. `number` people have booked it so far.
struct FNCourseDetailServeRoleTimeModel {
    int64_t itemId = 0; // JSON "id": the slot, sent with an order
    std::string dayTime; // "yyyy-MM-dd"
    std::string startTime; // time of day; the first five characters ("HH:mm") are shown
    std::string endTime;
    int64_t number = 0;
    std::string serveRoleId; // the course
    std::string snowResortsId; // the slot's resort

    FN_MODEL_DECLARE(FNCourseDetailServeRoleTimeModel)
};

// A resort offering slots on a day.
struct FNCourseDetailServeVOModel {
    int64_t itemId = 0; // JSON "id": the resort
    std::string name;
    std::vector<FNCourseDetailServeRoleTimeModel> serveRoleTimeList;

    FN_MODEL_DECLARE(FNCourseDetailServeVOModel)
};

// A bookable day ("yyyy-MM-dd"; a day without one gets no tab).
struct FNCourseDetailListVOModel {
    std::string dayTime;
    std::vector<FNCourseDetailServeVOModel> severVOList;

    FN_MODEL_DECLARE(FNCourseDetailListVOModel)
};

struct FNCourseDetailModel {
    int64_t itemId = 0; // JSON "id"
    std::string title;
    std::string content;
    double price = 0; // one lesson, in fen as the server sends it; read once into whole fen
    int64_t maxNumber = 0; // people per slot; a slot with that many bookings is full
    std::string startTime; // "yyyy/MM/dd": the date picker's first day
    std::string endTime; // its last day
    std::string url; // picture addresses joined by ","
    std::string snowResortsId;
    std::string userUid;
    std::string createTime;
    std::vector<FNCourseDetailListVOModel> listVOList;

    FN_MODEL_DECLARE(FNCourseDetailModel)
};
