/*
 * Defines the model mapping for one post's fields.
 */
#include "firna/circle/FNCircleOneModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCircleOneModel, itemId, type, cover, title, userName, userUrl, love, thumbs)
