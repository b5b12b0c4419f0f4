/*
 * Lists the fields the model macro covers for one help item.
 */
#include "firna/account/settings/FNTutorialInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNTutorialInfoModel, itemId, name, createTime)
