#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>
#include <vector>

// One certificate of a coach or talent: its name, description and pictures.
struct FNUserCertificateInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    std::string certName;
    std::string url; // picture addresses joined by ","
    std::string certInfo;
    FN_MODEL_DECLARE(FNUserCertificateInfoModel)
};

struct FNUserCertificateListModel {
    int64_t pages = 0;
    int64_t size = 0;
    std::vector<FNUserCertificateInfoModel> list;
    FN_MODEL_DECLARE(FNUserCertificateListModel)
};
