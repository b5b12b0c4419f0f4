/*
 * Lists the history row's fields for the model mapping.
 */
#include "firna/social/teams/FNTeamHistoryDataModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNTeamHistoryDataModel, teamCode, imCode, userUid, createTime)
