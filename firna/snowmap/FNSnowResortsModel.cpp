/*
 * Ties the resort structs, numbers and text alike, to JSON.
 */
#include "firna/snowmap/FNSnowResortsModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNSnowResortsInfoModel, itemId, name, address, lat, lon, number, createTime)
FN_MODEL_DEFINE(FNSnowResortsModel, pages, size, list)
