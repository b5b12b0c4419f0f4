#include "circle/FNCircleOneModel.h"

#include "core/ModelMapping.h"

FN_MODEL_DEFINE(FNCircleOneModel, itemId, type, cover, title, userName, userUrl, love, thumbs)
