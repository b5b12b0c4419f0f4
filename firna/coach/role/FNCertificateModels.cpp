/*
 * Generates the conversion code that ties both certificate structs' fields to JSON.
 */
#include "firna/coach/role/FNCertificateModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserCertificateInfoModel, itemId, userUid, certName, url, certInfo)
FN_MODEL_DEFINE(FNUserCertificateListModel, pages, size, list)
