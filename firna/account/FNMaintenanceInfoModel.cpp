/*
 * Names the fields of a maintenance record that the model mapping covers.
 */
#include "account/FNMaintenanceInfoModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNMaintenanceInfoModel, itemId, content, createTime, img, phone, result, status, userUid)
