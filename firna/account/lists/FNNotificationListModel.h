/*
 * Holds one page's counters as text, next to its decoded messages in a vector.
 */
#pragma once

#include "firna/account/lists/FNNotificationInfoModel.h"
#include "platform/core/Model.h"

#include <string>
#include <vector>

// One page of the message list.
struct FNNotificationListModel {
    std::string pages;
    std::string total;
    std::vector<FNNotificationInfoModel> list;

    FN_MODEL_DECLARE(FNNotificationListModel)
};
