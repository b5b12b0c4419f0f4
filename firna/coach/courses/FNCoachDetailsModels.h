#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// The records of a coach's public page: the persona header and the rows of its tabs.

// A coach's persona record as others see it ("userPersonaInfo/findOne").
struct FNCoachHeaderDetailModel {
    std::string avatar;
    std::string createTime;
    int64_t itemId = 0; // JSON "id"
    std::string name;
    std::string phone;
    std::string sex; // "1" male, "2" female
    std::string signature;
    std::string skill; // "1" single board, "2" double, "3" both
    std::string userUid;
    std::string wxOpenid;
    FN_MODEL_DECLARE(FNCoachHeaderDetailModel)
};

struct FNCoachCertificateInfoModel {
    std::string url;
    std::string certInfo;
    std::string certName;
    std::string itemId; // JSON "id"
    std::string userUid;
    FN_MODEL_DECLARE(FNCoachCertificateInfoModel)
};

struct FNCoachVideoInfoModel {
    std::string url;
    std::string info;
    std::string name;
    std::string cover;
    std::string itemId; // JSON "id"
    std::string userUid;
    FN_MODEL_DECLARE(FNCoachVideoInfoModel)
};

// One of the coach's orders with the customer's rating.
struct FNCoachEvaluateInfoModel {
    int64_t star = 0;
    std::string url; // the customer's avatar
    std::string userName;
    std::string userUid;
    std::string appraise;
    std::string name;
    std::string finishTime;
    FN_MODEL_DECLARE(FNCoachEvaluateInfoModel)
};
