/*
 * Lists the fields that the two models exchange with JSON.
 */
#include "firna/assist/FNAidCenterModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCountOrderModel, amount, courseTotal, dayTotal)
FN_MODEL_DEFINE(FNCoachPreferSetModel, subscribe, course)
