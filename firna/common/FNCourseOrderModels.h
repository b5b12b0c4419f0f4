#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// The state of a service order, as the server files and filters orders (the customer's
// appointments and the coach's order tabs alike).
enum ServeOrderStatus : int64_t {
    ServeOrderStatusBooked = 1, // "预约中": may be cancelled or completed
    ServeOrderStatusCompleted = 2, // "已完成"
    ServeOrderStatusCancelled = 3, // "已取消"
};

// One booked time slot of an order.
struct FNCourseOrderDetailModel {
    int64_t itemId = 0; // JSON "id"
    std::string serveOrderId;
    std::string startTime; // shown whole
    std::string endTime;

    FN_MODEL_DECLARE(FNCourseOrderDetailModel)
};

// One of the user's booked service orders; the person fields describe the coach giving it.
// `amount` is in fen. `sex` (1 male, 2 female), `skill` (1 single board, 2 double board, 3 both)
// and `star` are codes sent as text and read by their integer value.
struct FNCourseOrderInfoModel {
    int64_t itemId = 0; // JSON "id"
    int64_t amount = 0;
    std::string appraise;
    std::string cancelInfo;
    std::string cancelTime;
    std::string coachUid;
    std::string code;
    std::string createTime;
    std::string dayTime;
    std::string finishTime;
    std::string name;
    int64_t number = 0; // the coach's certificates
    std::string phone;
    std::vector<FNCourseOrderDetailModel> serveOrderDetailList;
    std::string sex;
    std::string skill;
    std::string snowResortsId;
    std::string snowResortsName;
    std::string star;
    int64_t status = 0; // ServeOrderStatus
    std::string userName;
    std::string userPhone;
    std::string userUid;
    std::string userUrl;

    FN_MODEL_DECLARE(FNCourseOrderInfoModel)
};

// One page of orders.
struct FNCourseOrderListModel {
    std::string pages;
    std::string total;
    std::vector<FNCourseOrderInfoModel> list;

    FN_MODEL_DECLARE(FNCourseOrderListModel)
};
