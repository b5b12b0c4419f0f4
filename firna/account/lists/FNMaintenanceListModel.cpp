/*
 * Generates the model code for one history page from its field names.
 */
#include "firna/account/lists/FNMaintenanceListModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNMaintenanceListModel, pages, total, list)
