/*
 * Defines the model mapping for one page of posts.
 */
#include "firna/circle/FNCircleListModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCircleListModel, pages, total, list)
