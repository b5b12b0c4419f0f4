#pragma once

#include "platform/core/Model.h"

#include <cstdint>
#include <string>

// The newest published version of the app, from "appVersion/getVersion". Unlike other records,
// `itemId` is read from a key "itemId" only: the reply's "id" does not fill it.
struct FNAppVersionModel {
    std::string itemId;
    std::string version; // dotted numbers, 1.2.3
    std::string content; // the release notes
    std::string currentVersion;
    int64_t status = 0; // 1: forced update; anything else optional
    std::string url;
    FN_MODEL_DECLARE(FNAppVersionModel)
};
