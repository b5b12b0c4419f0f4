/*
 * Registers the four display-setting fields with the model mapping.
 */
#include "firna/skiing/FNMedalStatusModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNMedalStatusModel, fans, itemId, userUid, medal)
