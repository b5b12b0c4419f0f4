/*
 * Names the paging fields and the row list mapped for tutorials.
 */
#include "account/FNTutorialListModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNTutorialListModel, pages, total, list)
