/*
 * Generates the model code for one list page from its field names.
 */
#include "firna/account/lists/FNFavoriteListModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNFavoriteListModel, pages, total, list)
