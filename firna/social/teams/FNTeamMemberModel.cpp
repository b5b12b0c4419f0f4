/*
 * Defines the model mapping for a team and its member list.
 */
#include "firna/social/teams/FNTeamMemberModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNTeamMemberModel, status, msg, name, number, time, list)
