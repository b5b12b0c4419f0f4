/*
 * Lists the fields that a coach and a page of coaches exchange with JSON.
 */
#include "firna/assist/FNCoachListModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCoachLInfoModel, avatar, createTime, itemId, ids, name, number, phone, sex, signature, skill, snowResortsId, userUid)
FN_MODEL_DEFINE(FNCoachListModel, pages, total, list)
