/*
 * Lists pages, total and list as the model's mapped fields.
 */
#include "account/FNFavoriteListModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNFavoriteListModel, pages, total, list)
