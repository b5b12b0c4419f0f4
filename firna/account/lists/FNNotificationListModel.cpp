/*
 * Defines the model mapping for a page's counters and messages.
 */
#include "firna/account/lists/FNNotificationListModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNNotificationListModel, pages, total, list)
