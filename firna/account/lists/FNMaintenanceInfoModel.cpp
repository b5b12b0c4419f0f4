/*
 * Generates the model code for one maintenance request from its field names.
 */
#include "firna/account/lists/FNMaintenanceInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNMaintenanceInfoModel, itemId, content, createTime, img, phone, result, status, userUid)
