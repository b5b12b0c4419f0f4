/*
 * Ties each talent struct to its mapping: FN_MODEL_DEFINE names the struct, then its fields, and
 * pairs with the FN_MODEL_DECLARE inside it. A field added to a struct also needs its name in the
 * list here.
 */
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/core/ModelMapping.h"

// FNExpertDetailVOSModel and FNTalentCenterVosModel are aliases of this struct, so this entry
// serves them too.
FN_MODEL_DEFINE(FNExpertListVOSModel, name)
FN_MODEL_DEFINE(FNExpertInfoModel, itemId, userUid, title, content, type, typeTime, startTime, endTime, url, snowResortsId, listVOS, talentServeVOList)
FN_MODEL_DEFINE(FNExpertListModel, pages, size, list)
FN_MODEL_DEFINE(FNExpertDetailModel, itemId, userUid, title, content, type, typeTime, startTime, endTime, maxNumber, phone, url, snowResortsId, listVOS)
FN_MODEL_DEFINE(FNTalentServeVoModel, itemId, name, createTime)
FN_MODEL_DEFINE(FNCoachTalentInfoModel, itemId, userUid, userName, userUrl, sex, title, content, type, typeTime, startTime, endTime, snowResortsId,
    severVOList, url, maxNumber, price, createTime)
FN_MODEL_DEFINE(FNCoachTalentListModel, pages, total, list)
FN_MODEL_DEFINE(FNTalentPersonInfoModel, itemId, userUid, name, avatar, sex, roleType, signature, skill, phone, createTime, wxOpenid)
FN_MODEL_DEFINE(FNTalentCenterInfoModel, itemId, userUid, title, content, type, typeTime, startTime, endTime, url, snowResortsId, listVOS,
    talentServeVOList)
FN_MODEL_DEFINE(FNTalentCenterListModel, pages, total, list)
