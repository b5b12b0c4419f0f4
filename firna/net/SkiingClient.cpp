/*
 * Sends the skiing requests through the inherited send, each method pairing a path constant with
 * the caller's parameters and handler. The last argument is the loading indicator flag. No request
 * type is passed here, so that choice is left to send.
 */
#include "firna/net/SkiingClient.h"

#include "firna/net/ApiPaths.h"

#include <nlohmann/json.hpp>

void SkiingClient::requestgetUserSkiingWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSkiingGetUserSkiing, p, std::move(h), false); }
void SkiingClient::requestuserSkiingRecordListWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSkiingRecordFind, p, std::move(h), false); }
void SkiingClient::userMedalList(const core::Json& p, NetResponseHandle h) const { send(api_paths::userMedalList, p, std::move(h), true); }
void SkiingClient::userSkiingRecordTop(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSkiingRecordTop, p, std::move(h), true); }
void SkiingClient::userLevelFindUserLevel(const core::Json& p, NetResponseHandle h) const { send(api_paths::userLevelFindUserLevel, p, std::move(h), true); }
// Shares its path with userSkiingRecordInsert and differs only in the flag, so a change to that
// path constant reaches both.
void SkiingClient::userSkiingRecordInsertQuietly(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSkiingRecordInsert, p, std::move(h), false); }
void SkiingClient::userSkiingRecordInsert(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSkiingRecordInsert, p, std::move(h), true); }
