/*
 * Registers the helmet's text fields with the model mapping.
 */
#include "firna/common/FNUserHelmetModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserHelmetModel, status, helmetNo, matchCode, typeName, typeColor, typePic, gpsStatus, lat, lon)
