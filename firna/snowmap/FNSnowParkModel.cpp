/*
 * Ties both snow-park structs to the JSON mapping they declare.
 */
#include "firna/snowmap/FNSnowParkModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNSnowParkModel, itemId, createTime, name, address, lat, lon)
FN_MODEL_DEFINE(FNSnowParkListModel, pages, total, list)
