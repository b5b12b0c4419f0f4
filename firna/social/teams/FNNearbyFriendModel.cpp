/*
 * Lists the skier's fields that are mapped from the server's JSON.
 */
#include "firna/social/teams/FNNearbyFriendModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNNearbyFriendModel, userUid, status, distance, avator, name, gender, invite)
