#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// The three legal texts of the app, as HTML, in one record ("agreement/findOne").
struct FNUserAgreementModel {
    std::string userAgreement; // the user agreement
    std::string agreementPolicy; // the privacy policy
    std::string community; // the community norms
    FN_MODEL_DECLARE(FNUserAgreementModel)
};
