/*
 * Lists the JSON fields of a course from the inside out: slot, resort, day, course, so that each
 * model is defined before the one holding it.
 */
#include "firna/assist/FNCourseDetailModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCourseDetailServeRoleTimeModel, itemId, dayTime, startTime, endTime, number, serveRoleId, snowResortsId)
FN_MODEL_DEFINE(FNCourseDetailServeVOModel, itemId, name, serveRoleTimeList)
FN_MODEL_DEFINE(FNCourseDetailListVOModel, dayTime, severVOList)
FN_MODEL_DEFINE(FNCourseDetailModel, itemId, title, content, price, maxNumber, startTime, endTime, url, snowResortsId, userUid, createTime,
    listVOList)
