/*
 * Lists the fields of each course model that take part in its JSON mapping, and converts the
 * price, held as a double, to whole fen through the shared helper.
 */
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include "firna/common/FNMoney.h"
#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserServiceDateTimesVOModel, startTime, endTime)
FN_MODEL_DEFINE(FNUserServiceVOSModel, name)
FN_MODEL_DEFINE(FNUserServiceInfoModel, itemId, userUid, snowResortsId, url, roleType, maxNumber, title, price, type, endTime, createTime,
    dateTimesVOList, listVOS, startTime, status, content)
FN_MODEL_DEFINE(FNUserServiceListModel, pages, size, list)

int64_t FNUserServiceInfoModel::priceFen() const { return FNFenFromNumber(price); }
