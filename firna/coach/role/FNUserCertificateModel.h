#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// The role a user applies for and then holds: also the `type` of the centre and of the persona
// screen, and the persona record's `roleType`.
enum FNPersonaRoleType : int64_t {
    FNPersonaRoleTypeCoach = 1, // "教练"
    FNPersonaRoleTypeTalent = 2, // "滑雪达人"
};

// Where a role application stands.
enum FNApplicationStatus : int64_t {
    FNApplicationStatusReview = 1,
    FNApplicationStatusRejected = 2,
    FNApplicationStatusApproved = 3,
};

// The user's role application ("userPersona/findOneApplication").
struct FNUserCertificateModel {
    int64_t itemId = 0; // JSON "id"
    int64_t userId = 0;
    int64_t roleType = 0;
    std::string name;
    std::string phone;
    std::string text;
    std::string data; // picture addresses joined by ","; empty when there are none
    int64_t status = 0;

    FN_MODEL_DECLARE(FNUserCertificateModel)
};

// "教练", "滑雪达人", or "" for another value.
std::string FNPersonaRoleName(int64_t roleType);
