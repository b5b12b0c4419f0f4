/*
 * Turns each team, friend, user and message call into one server request: a method joins a fixed
 * entry of api_paths to the caller's JSON and passes both, with the response handle, to the
 * inherited send. The closing boolean is the loading indicator, true to show it and false to work
 * unseen. No method looks into the parameters or calls another, so the required keys and the order
 * of calls are the caller's concern. The account import at the end goes to api() directly instead.
 */
#include "firna/net/TeamsClient.h"

#include "firna/net/ApiPaths.h"

#include <nlohmann/json.hpp>

// p is only read and goes on as it came. h is taken by value and moved into send, so a new line
// that needs the handle has to come before that call.
void TeamsClient::requestgetUserTeamWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userGetUserTeam, p, std::move(h), true); }
void TeamsClient::requestcreategetCodeWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamGetCode, p, std::move(h), false); }
void TeamsClient::requestcreateTroopWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamCreateTroop, p, std::move(h), true); }
void TeamsClient::requestjoinTeamTroopWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamJoinTeam, p, std::move(h), true); }
void TeamsClient::requestleaveHelmetTeamWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamLeave, p, std::move(h), true); }
void TeamsClient::requestdisbandHelmetTeamWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamDisband, p, std::move(h), true); }
// The header gives GET for this path, and no argument here says so: a change of request type has
// to be made outside this call.
void TeamsClient::requestmemberListWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamMemberList, p, std::move(h), false); }
void TeamsClient::requesthelmetTeamexpelWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamExpel, p, std::move(h), true); }
void TeamsClient::requesthelmetTeamtransferWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamTransfer, p, std::move(h), true); }
void TeamsClient::requestannexWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userAnnex, p, std::move(h), false); }
void TeamsClient::requestuserInviteTeamInsertWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userInviteTeamInsert, p, std::move(h), true); }
void TeamsClient::requestsetTeamImWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamSetTeamIm, p, std::move(h), true); }
void TeamsClient::requestsetTeamlampColorWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamLampColor, p, std::move(h), true); }
void TeamsClient::requestuserFindListWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userFindList, p, std::move(h), true); }
void TeamsClient::requestuserRandomWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userRandom, p, std::move(h), true); }
void TeamsClient::requestrandomCreateTroopWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamRandomCreateTroop, p, std::move(h), true); }
void TeamsClient::requestgetListGpsWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::helmetTeamGetListGps, p, std::move(h), true); }
// The find runs without the indicator, while requestuserInviteTeamInsertWithParam, the insert
// under the same prefix, shows it.
void TeamsClient::requestuserInviteTeamfindWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userInviteTeamFind, p, std::move(h), false); }
void TeamsClient::requestuserPublicitypublicityWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPublicityPublicity, p, std::move(h), true); }
void TeamsClient::requestusergetTouUserInfoWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userGetTouUserInfo, p, std::move(h), true); }
void TeamsClient::requestuserFriendfindWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userFriendFind, p, std::move(h), true); }
// Shares its path constant with requestusergetTouUserInfoWithParam and differs only in the false
// at the end, so a change to that constant reaches both.
void TeamsClient::userGetTouUserInfoQuietly(const core::Json& p, NetResponseHandle h) const { send(api_paths::userGetTouUserInfo, p, std::move(h), false); }
void TeamsClient::userFriendBlock(const core::Json& p, NetResponseHandle h) const { send(api_paths::userFriendBlock, p, std::move(h), true); }
void TeamsClient::userGetUserInfo(const core::Json& p, NetResponseHandle h) const { send(api_paths::userGetUserInfo, p, std::move(h), true); }
void TeamsClient::userFriendInsert(const core::Json& p, NetResponseHandle h) const { send(api_paths::userFriendInsert, p, std::move(h), true); }
void TeamsClient::userPublicityFindList(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPublicityFindList, p, std::move(h), true); }
void TeamsClient::userMessageInsert(const core::Json& p, NetResponseHandle h) const { send(api_paths::userMessageInsert, p, std::move(h), true); }
// Bypasses send: the account's three strings travel as separate arguments instead of a JSON
// object, and neither a path nor an indicator flag is chosen here. The outcome goes to an
// Api::ImportHandle, where the other methods take a NetResponseHandle.
void TeamsClient::tencentImInsertWithUserId(const std::string& userId, const std::string& userName,
    const std::string& userUrl, Api::ImportHandle returnData) const
{
    api().importImAccount(userId, userName, userUrl, std::move(returnData));
}
