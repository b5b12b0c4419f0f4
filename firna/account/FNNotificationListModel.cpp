/*
 * Names the paging fields and the row list mapped for notifications.
 */
#include "account/FNNotificationListModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNNotificationListModel, pages, total, list)
