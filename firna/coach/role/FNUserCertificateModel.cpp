/*
 * Binds the role application's fields for the model mapping and turns a role type into the text
 * shown for it.
 */
#include "firna/coach/role/FNUserCertificateModel.h"

#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNUserCertificateModel, itemId, userId, roleType, name, phone, text, data, status)

std::string FNPersonaRoleName(int64_t roleType)
{
    switch (roleType) {
    case FNPersonaRoleTypeCoach:
        return "教练";
    case FNPersonaRoleTypeTalent:
        return "滑雪达人";
    default:
        return "";
    }
}
