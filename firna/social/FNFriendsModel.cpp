/*
 * Ties the friends page's fields to its JSON mapping.
 */
#include "firna/social/FNFriendsModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNFriendsModel, total, pages, list)
