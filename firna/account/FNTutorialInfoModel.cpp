/*
 * Names the fields of a tutorial item that the mapping covers.
 */
#include "account/FNTutorialInfoModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNTutorialInfoModel, itemId, name, createTime)
