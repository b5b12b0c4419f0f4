/*
 * Supplies the mapping for a blocked friend's nine fields.
 */
#include "firna/social/friends/FNMaskInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNMaskInfoModel, itemId, block, deviceToken, friendAvatar, friendName, friendUid, phone, status, userUid)
