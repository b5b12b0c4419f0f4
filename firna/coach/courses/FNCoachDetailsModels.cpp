/*
 * Lists the fields that take part in each record's mapping; a field added to a struct must be
 * named here too.
 */
#include "firna/coach/courses/FNCoachDetailsModels.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCoachHeaderDetailModel, avatar, createTime, itemId, name, phone, sex, signature, skill, userUid, wxOpenid)
FN_MODEL_DEFINE(FNCoachCertificateInfoModel, url, certInfo, certName, itemId, userUid)
FN_MODEL_DEFINE(FNCoachVideoInfoModel, url, info, name, cover, itemId, userUid)
FN_MODEL_DEFINE(FNCoachEvaluateInfoModel, star, url, userName, userUid, appraise, name, finishTime)
