/*
 * Supplies the mapping FNFollowInfoModel declares, naming its seven fields.
 */
#include "firna/social/friends/FNFollowInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNFollowInfoModel, itemId, createTime, publicityUid, publicityName, publicityUrl, userUid, type)
