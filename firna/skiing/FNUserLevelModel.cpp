/*
 * Names the level model's six fields for the model mapping.
 */
#include "firna/skiing/FNUserLevelModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserLevelModel, level, levelName, levelSort, uid, userExp, upTime)
