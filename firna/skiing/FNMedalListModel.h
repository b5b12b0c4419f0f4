#pragma once

#include "platform/core/Model.h"

#include <string>
#include <vector>

// One medal: its name, icon and the thresholds that earn it. All fields are text.
struct FNMedalInfoModel {
    std::string itemId; // JSON "id"
    std::string name;
    std::string url;
    std::string km; // mileage threshold, kilometres
    std::string time; // duration threshold, hours
    std::string drop; // cumulative drop threshold, metres
    std::string createTime; // when the user earned it: "yyyy-MM-dd'T'HH:mm:ss.SSSZ" in UTC
    std::string namedrop, start, end, type, modifyTime;

    // "累计滑雪里程达%@km", "累计滑雪时长达%@小时" and "累计滑雪落差达%@米" for the thresholds above 0,
    // joined by "并且".
    std::string conditionText() const;
    FN_MODEL_DECLARE(FNMedalInfoModel)
};

// The `data` of "userMedal/list": the medals earned and the medal list.
struct FNMedalListModel {
    std::vector<FNMedalInfoModel> list;
    std::vector<FNMedalInfoModel> medalList;
    FN_MODEL_DECLARE(FNMedalListModel)
};
