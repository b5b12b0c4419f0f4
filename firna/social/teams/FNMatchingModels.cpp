/*
 * Lists the fields that the model mapping handles for the two matching models.
 */
#include "firna/social/teams/FNMatchingModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNLevelListModel, uid, level, levelSort)
FN_MODEL_DEFINE(FNMatchFriendsModel, userUid, name, avatar, sex, levelName, levelSort, distance, snowResortsName)
