/*
 * Supplies the mapping for a page of blocked friends and its counts.
 */
#include "firna/social/friends/FNMaskListModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNMaskListModel, pages, total, list)
