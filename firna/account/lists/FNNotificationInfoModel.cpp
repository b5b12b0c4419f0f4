/*
 * Defines the model mapping for the listed fields of a message.
 */
#include "firna/account/lists/FNNotificationInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNNotificationInfoModel, itemId, content, createTime, friendUid, name, type, status, userUid, url, sendUid, phone)
