/*
 * Names the mapped display-settings fields, which FNMyMedalVC loads and sends back whole.
 */
#include "account/FNMedalStatusModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNMedalStatusModel, fans, itemId, userUid, medal)
