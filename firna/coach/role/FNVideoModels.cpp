/*
 * Lists the mapped fields of a video and its page.
 */
#include "firna/coach/role/FNVideoModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserVideoInfoModel, itemId, userUid, name, url, cover, info)
FN_MODEL_DEFINE(FNUserVideoListModel, pages, size, list)
