#pragma once

#include "firna/common/FNCourseOrderModels.h"
#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// An order's state on the coach's side: the one order status, under the coach's tab names.
using FNServiceOrderStatus = ServeOrderStatus;
constexpr FNServiceOrderStatus FNServiceOrderStatusOngoing = ServeOrderStatusBooked; // "进行中"
constexpr FNServiceOrderStatus FNServiceOrderStatusCompleted = ServeOrderStatusCompleted; // "已完成"
constexpr FNServiceOrderStatus FNServiceOrderStatusCancelled = ServeOrderStatusCancelled; // "已取消"

// One booked time slot of an order (JSON "id" is `timeId`).
struct FNServiceOrderTimeModel {
    int64_t timeId = 0;
    std::string startTime;
    std::string endTime;
    int64_t serveOrderId = 0;

    FN_MODEL_DECLARE(FNServiceOrderTimeModel)
};

// One customer order of the coach's courses. `amount` is in fen.
struct FNServiceOrderInfoModel {
    std::string name;
    int64_t itemId = 0; // JSON "id"
    std::string code;
    std::string snowResortsId;
    std::string snowResortsName;
    int64_t coachUid = 0;
    std::string phone;
    std::string userUid;
    std::string dayTime;
    std::string createTime;
    std::string cancelTime;
    std::string cancelInfo;
    int64_t status = 0; // FNServiceOrderStatus
    int64_t amount = 0;
    int64_t star = 0;
    std::string appraise;
    std::vector<FNServiceOrderTimeModel> serveOrderDetailList;

    FN_MODEL_DECLARE(FNServiceOrderInfoModel)
};

// One page of orders.
struct FNServiceOrderModel {
    int64_t pages = 0;
    int64_t size = 0;
    std::vector<FNServiceOrderInfoModel> list;

    FN_MODEL_DECLARE(FNServiceOrderModel)
};
