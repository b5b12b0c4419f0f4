/*
 * Ties the nearby skier's fields to their JSON mapping.
 */
#include "firna/social/FNNearbyFriendModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNNearbyFriendModel, userUid, status, distance, avator, name, gender, invite)
