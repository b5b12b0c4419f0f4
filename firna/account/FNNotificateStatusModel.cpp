/*
 * Names the mapped fields of the user's notification settings record.
 */
#include "account/FNNotificateStatusModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNNotificateStatusModel, itemId, userUid, thumbs, comments, notice, friends, concern, privates)
