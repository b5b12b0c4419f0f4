#pragma once

#include "firna/common/FNMoney.h" // the amounts of courses and orders
#include "platform/core/Model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One daily time slot of a course, "HH:mm:ss" (a reply may hold "HH:mm").
struct FNUserServiceDateTimesVOModel {
    std::string startTime;
    std::string endTime;

    FN_MODEL_DECLARE(FNUserServiceDateTimesVOModel)
};

// The name of one of a course's snow resorts.
struct FNUserServiceVOSModel {
    std::string name;

    FN_MODEL_DECLARE(FNUserServiceVOSModel)
};

// A coach's course as the server keeps it. The i-th name of `listVOS` belongs to the i-th id of
// `snowResortsId`; `price` is in fen.
struct FNUserServiceInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string snowResortsId; // resort ids joined by ","
    std::string url; // picture addresses joined by ","
    int64_t roleType = 0;
    int64_t maxNumber = 0;
    std::string title;
    double price = 0; // in fen as the server sends it; priceFen() reads it as every screen does
    // The price in whole fen, rounded once (FNFenFromNumber), as the course details read it too.
    int64_t priceFen() const;
    int64_t type = 0;
    std::string endTime; // "yyyy-MM-dd" (or "yyyy/MM/dd")
    std::string createTime;
    std::vector<FNUserServiceDateTimesVOModel> dateTimesVOList;
    std::vector<FNUserServiceVOSModel> listVOS;
    std::string startTime;
    int64_t status = 0;
    std::string content;

    FN_MODEL_DECLARE(FNUserServiceInfoModel)
};

// One page of courses.
struct FNUserServiceListModel {
    int64_t pages = 0;
    int64_t size = 0;
    std::vector<FNUserServiceInfoModel> list;

    FN_MODEL_DECLARE(FNUserServiceListModel)
};
