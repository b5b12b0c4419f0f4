/*
 * Names the paging fields and the row list mapped for maintenance records.
 */
#include "account/FNMaintenanceListModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNMaintenanceListModel, pages, total, list)
