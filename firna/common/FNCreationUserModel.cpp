/*
 * Registers a co-creator's two fields with the model mapping.
 */
#include "firna/common/FNCreationUserModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCreationUserModel, name, avator)
