/*
 * Lists the comment record's fields for the platform's model mapping macro.
 */
#include "firna/circle/FNCommentModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCommentModel, itemId, circleId, superiorId, content, userName, userUid, userUrl, cerateTime, love, number, children, moreType)
