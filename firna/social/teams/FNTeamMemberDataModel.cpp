/*
 * Lists the team member's fields for the model mapping.
 */
#include "firna/social/teams/FNTeamMemberDataModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNTeamMemberDataModel, userId, isCaptain, name, url, phone, achievement, level, mathCode)
