#pragma once

#include "firna/net/ApiClient.h"

// The requests of friends, teams and chat: the team's life, members and positions, friends, follows
// and messages. Each method fixes its path (api_paths), its type and whether the loading indicator
// shows (the comment after it: path, type, indicator).
class TeamsClient : public ApiClient {
public:
    using ApiClient::ApiClient;

    void requestgetUserTeamWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/getUserTeam" POST yes
    void requestcreategetCodeWithParam(const core::Json& param, NetResponseHandle handle) const; // "/helmetTeam/getCode" POST no
    void requestcreateTroopWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/createTroop" POST yes
    void requestjoinTeamTroopWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/joinTeam" POST yes
    void requestleaveHelmetTeamWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/leave" POST yes
    void requestdisbandHelmetTeamWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/disband" POST yes
    void requestmemberListWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/memberList" GET no
    void requesthelmetTeamexpelWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/expel" POST yes
    void requesthelmetTeamtransferWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/transfer" POST yes
    void requestannexWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/annex" POST no
    void requestuserInviteTeamInsertWithParam(const core::Json& param, NetResponseHandle handle) const; // "userInviteTeam/insert" POST yes
    void requestsetTeamImWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/setTeamIm" POST yes
    void requestsetTeamlampColorWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/lampColor" POST yes
    void requestuserFindListWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/findList" POST yes
    void requestuserRandomWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/random" POST yes
    void requestrandomCreateTroopWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/randomCreateTroop" POST yes
    void requestgetListGpsWithParam(const core::Json& param, NetResponseHandle handle) const; // "helmetTeam/getListGps" GET yes
    void requestuserInviteTeamfindWithParam(const core::Json& param, NetResponseHandle handle) const; // "userInviteTeam/find" POST no
    void requestuserPublicitypublicityWithParam(const core::Json& param, NetResponseHandle handle) const; // "userPublicity/publicity" POST yes
    void requestusergetTouUserInfoWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/getTouUserInfo" POST yes
    void requestuserFriendfindWithParam(const core::Json& param, NetResponseHandle handle) const; // "userFriend/find" POST yes
    void userGetTouUserInfoQuietly(const core::Json& param, NetResponseHandle handle) const; // "user/getTouUserInfo" POST no
    void userFriendBlock(const core::Json& param, NetResponseHandle handle) const; // "userFriend/block" POST yes
    void userGetUserInfo(const core::Json& param, NetResponseHandle handle) const; // "user/getUserInfo" POST yes
    void userFriendInsert(const core::Json& param, NetResponseHandle handle) const; // "userFriend/insert" POST yes
    void userPublicityFindList(const core::Json& param, NetResponseHandle handle) const; // "userPublicity/findList" POST yes
    void userMessageInsert(const core::Json& param, NetResponseHandle handle) const; // "userMessage/insert" POST yes
    // Imports a user account into the messaging service (Api::importImAccount).
    void tencentImInsertWithUserId(const std::string& userId, const std::string& userName, const std::string& userUrl,
        Api::ImportHandle returnData) const;
};
