/*
 * Lists the record's fields for the model mapping and turns a skill number into its text; the
 * default 0 gives nullopt, not an empty string.
 */
#include "firna/coach/FNCoachCenterInfoModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNCoachCenterInfoModel, itemId, userUid, name, avatar, phone, sex, skill, signature, roleType, createTime, wxOpenid)

std::optional<std::string> FNSkillText(int64_t skill)
{
    switch (skill) {
    case FNSkillTypeSnowboard:
        return std::string("单板");
    case FNSkillTypeDoubleBoard:
        return std::string("双板");
    case FNSkillTypeBoth:
        return std::string("单板/双板");
    default:
        return std::nullopt;
    }
}
