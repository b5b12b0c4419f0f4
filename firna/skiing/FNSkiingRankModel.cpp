/*
 * Lists the fields the model mapping covers for both leaderboard structs.
 */
#include "firna/skiing/FNSkiingRankModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNSkiingRankInfoModel, userId, name, url, km, slope)
FN_MODEL_DEFINE(FNSkiingRankModel, list, name, km, slope, url, userUid, index)
