#pragma once

#include "platform/core/Model.h"

#include <cstdint>

// The user's order totals ("serveOrder/countUserOrder"): an amount in fen and two course counts.
struct FNCountOrderModel {
    int64_t amount = 0;
    int64_t courseTotal = 0;
    int64_t dayTotal = 0;
    FN_MODEL_DECLARE(FNCountOrderModel)
};

// The two preference switches as the server keeps them ("user/getUserGpsData"): 0 off, any other
// value on.
struct FNCoachPreferSetModel {
    int64_t subscribe = 0;
    int64_t course = 0;
    FN_MODEL_DECLARE(FNCoachPreferSetModel)
};
