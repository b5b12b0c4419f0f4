#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// The states of a maintenance request.
enum MaintenanceStatus : int64_t {
    MaintenanceStatusWaiting = 1, // "等待工作人员处理"
    MaintenanceStatusProcessed = 2, // "已处理", with the staff's result
};

// One maintenance request.
struct FNMaintenanceInfoModel {
    std::string itemId; // JSON "id"
    std::string content; // the user's description
    std::string createTime; // shown as received
    std::string img; // picture addresses joined by ","; empty when none
    std::string phone; // contact number
    std::string result; // the staff's answer
    int64_t status = 0; // MaintenanceStatus
    std::string userUid;

    FN_MODEL_DECLARE(FNMaintenanceInfoModel)
};
