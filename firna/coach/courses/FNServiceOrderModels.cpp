/*
 * Maps order pages, orders and their time slots between JSON and the model structs. The slot is
 * mapped by hand, while the other two list their fields in a macro.
 */
#include "firna/coach/courses/FNServiceOrderModels.h"

#include "platform/core/ModelMapping.h"

// A slot's JSON "id" is its `timeId`.
FNServiceOrderTimeModel FNServiceOrderTimeModel::fromJson(const core::Json& json)
{
    FNServiceOrderTimeModel slot;
    core::model::readKey(json, "id", slot.timeId);
    core::model::readKey(json, "startTime", slot.startTime);
    core::model::readKey(json, "endTime", slot.endTime);
    core::model::readKey(json, "serveOrderId", slot.serveOrderId);
    return slot;
}

// Writes the same four keys that fromJson reads, so a field added to the slot needs a line in
// both.
core::Json FNServiceOrderTimeModel::toJson() const
{
    return core::Json { { "id", timeId }, { "startTime", startTime }, { "endTime", endTime }, { "serveOrderId", serveOrderId } };
}

std::vector<FNServiceOrderTimeModel> FNServiceOrderTimeModel::arrayFromJson(const core::Json& json)
{
    std::vector<FNServiceOrderTimeModel> list;
    core::model::read(json, list);
    return list;
}

// A field added to the struct has to be added to this list as well.
FN_MODEL_DEFINE(FNServiceOrderInfoModel, name, itemId, code, snowResortsId, snowResortsName, coachUid, phone, userUid, dayTime, createTime,
    cancelTime, cancelInfo, status, amount, star, appraise, serveOrderDetailList)
FN_MODEL_DEFINE(FNServiceOrderModel, pages, size, list)
