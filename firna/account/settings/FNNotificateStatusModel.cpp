/*
 * Defines the model mapping of the push-switch record over the listed fields.
 */
#include "firna/account/settings/FNNotificateStatusModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNNotificateStatusModel, itemId, userUid, thumbs, comments, notice, friends, concern, privates)
