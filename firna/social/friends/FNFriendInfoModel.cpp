/*
 * Supplies the friend row's mapping, with `select` named beside the server's fields.
 */
#include "firna/social/friends/FNFriendInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNFriendInfoModel, itemId, block, deviceToken, friendAvatar, friendName, friendUid, phone, status, userUid, select)
