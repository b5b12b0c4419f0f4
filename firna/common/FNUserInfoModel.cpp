/*
 * Registers the profile's text fields with the model mapping.
 */
#include "firna/common/FNUserInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserInfoModel, userUid, levelName, gender, avatar, levelSort, name, skill, signature, sex, phone)
