#pragma once

#include "firna/net/ApiClient.h"

// The requests of skiing: the ski records, the leaderboards, medals and level. Each method fixes
// its path (api_paths), its type and whether the loading indicator shows (the comment after it:
// path, type, indicator).
class SkiingClient : public ApiClient {
public:
    using ApiClient::ApiClient;

    void requestgetUserSkiingWithParam(const core::Json& param, NetResponseHandle handle) const; // "userSkiing/getUserSkiing" POST no
    void requestuserSkiingRecordListWithParam(const core::Json& param, NetResponseHandle handle) const; // "userSkiingRecord/find" POST no
    void userMedalList(const core::Json& param, NetResponseHandle handle) const; // "userMedal/list" POST yes
    void userSkiingRecordTop(const core::Json& param, NetResponseHandle handle) const; // "userSkiingRecord/top" POST yes
    void userLevelFindUserLevel(const core::Json& param, NetResponseHandle handle) const; // "userLevel/findUserLevel" POST yes
    void userSkiingRecordInsertQuietly(const core::Json& param, NetResponseHandle handle) const; // "userSkiingRecord/insert" POST no
    void userSkiingRecordInsert(const core::Json& param, NetResponseHandle handle) const; // "userSkiingRecord/insert" POST yes
};
