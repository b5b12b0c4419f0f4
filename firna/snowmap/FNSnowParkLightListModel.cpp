/*
 * Names the fields that the model macros map for lit-field rows and pages.
 */
#include "firna/snowmap/FNSnowParkLightListModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNSnowParkLightInfoModel, itemId, name, address, date, type)
FN_MODEL_DEFINE(FNSnowParkLightListModel, pages, total, list)
