#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <optional>
#include <string>

// A board skill.
enum FNSkillType : int64_t {
    FNSkillTypeSnowboard = 1, // "单板"
    FNSkillTypeDoubleBoard = 2, // "双板"
    FNSkillTypeBoth = 3, // "单板/双板"
};

// The skill's text; nothing for a value outside 1 to 3.
std::optional<std::string> FNSkillText(int64_t skill);

// The signed-in user's persona record as a coach or ski talent. A save sends the whole record
// under the keys it was read from (`id` for `itemId`).
struct FNCoachCenterInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string name;
    std::string avatar;
    std::string phone;
    int64_t sex = 0; // 1 male, 2 female
    int64_t skill = 0; // FNSkillType
    std::string signature;
    int64_t roleType = 0;
    std::string createTime;
    std::string wxOpenid; // the payee the wallet stores; carried back unchanged

    FN_MODEL_DECLARE(FNCoachCenterInfoModel)
};
