/*
 * Names the record page's three fields for the model mapping.
 */
#include "firna/skiing/FNUserSkiingRecordModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserSkiingRecordModel, pages, total, list)
