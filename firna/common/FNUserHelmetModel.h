#pragma once

#include "platform/core/Model.h"

#include <string>

// The helmet bound to the user: the `data` of "user/getUserHelmet". All fields are text;
// `status` "0" means that no helmet is bound.
struct FNUserHelmetModel {
    std::string status;
    std::string helmetNo;
    std::string matchCode;
    std::string typeName;
    std::string typeColor;
    std::string typePic;
    std::string gpsStatus;
    std::string lat;
    std::string lon;
    FN_MODEL_DECLARE(FNUserHelmetModel)
};
