/*
 * Lists the history page's fields for the model mapping.
 */
#include "firna/social/teams/FNTeamHistoryModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNTeamHistoryModel, pages, total, list)
