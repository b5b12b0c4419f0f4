/*
 * Registers the fields of one listed post with the model mapping, nothing more.
 */
#include "firna/common/FNCircleListDataModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCircleListDataModel, itemId, title, cover, userName, userUrl, userUid, love, thumbs, comments, createTime,
    status, type, collection, collectionStatus, concern, content, creation, idList, ids, text, users)
