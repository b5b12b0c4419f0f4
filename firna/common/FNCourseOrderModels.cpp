/*
 * Registers the order models with the model mapping: a page holds a list of orders, and an order
 * holds a list of time slots.
 */
#include "firna/common/FNCourseOrderModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCourseOrderDetailModel, itemId, serveOrderId, startTime, endTime)
FN_MODEL_DEFINE(FNCourseOrderInfoModel, itemId, amount, appraise, cancelInfo, cancelTime, coachUid, code, createTime, dayTime, finishTime, name,
    number, phone, serveOrderDetailList, sex, skill, snowResortsId, snowResortsName, star, status, userName, userPhone, userUid, userUrl)
FN_MODEL_DEFINE(FNCourseOrderListModel, pages, total, list)
