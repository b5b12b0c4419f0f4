#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// The user's display settings ("userSet/getSet"); saved whole, in this key-value form, with
// "userSet/setSet". `medal` 0 hides the medals from others, any other value shows them (the app
// writes 1 and 0). The medal screen uses the same record.
struct FNMedalStatusModel {
    int64_t fans = 0;
    int64_t itemId = 0; // "id"
    int64_t userUid = 0;
    int64_t medal = 0;
    FN_MODEL_DECLARE(FNMedalStatusModel)
};
