/*
 * Declares what one reply carries: its paging values, kept as strings, and its request rows.
 */
#pragma once

#include "firna/account/lists/FNMaintenanceInfoModel.h"
#include "platform/core/Model.h"

#include <string>
#include <vector>

// One page of the maintenance history.
struct FNMaintenanceListModel {
    std::string pages;
    std::string total;
    std::vector<FNMaintenanceInfoModel> list;

    FN_MODEL_DECLARE(FNMaintenanceListModel)
};
