#pragma once

#include "firna/skiing/FNUserSkiingRecordDataModel.h"
#include "platform/core/Model.h"

#include <string>
#include <vector>

// One page of ski records: the `data` of "userSkiingRecord/find".
struct FNUserSkiingRecordModel {
    std::string pages;
    std::string total;
    std::vector<FNUserSkiingRecordDataModel> list;
    FN_MODEL_DECLARE(FNUserSkiingRecordModel)
};
