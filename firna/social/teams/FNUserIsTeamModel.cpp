/*
 * Defines the model mapping for the user's current team status.
 */
#include "firna/social/teams/FNUserIsTeamModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserIsTeamModel, status, teamName, number, captain, type, imCode)
