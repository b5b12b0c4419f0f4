/*
 * Supplies the mappings for a profile and for the page of posts nested in its `pageVo`.
 */
#include "firna/social/friends/FNMineInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNMinePageVo, pages, total, list)
FN_MODEL_DEFINE(FNMineInfoModel, levelSort, levelName, name, collection, sex, look, pageVo, skill, love, avatar, signature,
    snowNumber, list, shows, privacy, tsan, concern, con, fans)
