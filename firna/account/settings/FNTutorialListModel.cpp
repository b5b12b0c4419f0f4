/*
 * Lists the fields the model macro covers for one reply page.
 */
#include "firna/account/settings/FNTutorialListModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNTutorialListModel, pages, total, list)
