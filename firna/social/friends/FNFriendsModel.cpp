/*
 * Supplies the mapping for a page of friends and its counts.
 */
#include "firna/social/friends/FNFriendsModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNFriendsModel, total, pages, list)
