/*
 * Defines the model's mapping over the six fields named here.
 */
#include "firna/snowmap/FNSelectLocationModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNSelectLocationModel, itemId, name, address, lat, lon, lin)
