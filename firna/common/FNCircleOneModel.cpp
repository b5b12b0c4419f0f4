/*
 * Registers the fields of one full post, co-creators included, with the model mapping.
 */
#include "firna/common/FNCircleOneModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCircleOneModel, itemId, title, text, cover, content, type, userUid, userName, userUrl, love, thumbs,
    collection, collectionStatus, comments, concern, creation, users, createTime, status, idList, ids)
