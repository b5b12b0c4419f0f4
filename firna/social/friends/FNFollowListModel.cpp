/*
 * Supplies the mapping for a page of follow rows and its counts.
 */
#include "firna/social/friends/FNFollowListModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNFollowListModel, pages, total, list)
