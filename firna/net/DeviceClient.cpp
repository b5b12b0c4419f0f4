/*
 * Sends the helmet's requests through the inherited send, each with a fixed path entry and
 * indicator flag; no state is kept, so binding and release are not checked against each other
 * here.
 */
#include "firna/net/DeviceClient.h"

#include "firna/net/ApiPaths.h"

#include <nlohmann/json.hpp>

void DeviceClient::requestsetGpsTokenWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSetGpsToken, p, std::move(h), false); }
void DeviceClient::requestgetUserHelmetWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userGetUserHelmet, p, std::move(h), true); }
// Sent without the loading indicator, like the token above, so neither interrupts what the screen
// shows.
void DeviceClient::requestgetUsermodifyGpsWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userModifyGps, p, std::move(h), false); }
void DeviceClient::requestHelmetbindWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userBind, p, std::move(h), true); }
void DeviceClient::requestHelmetRelieveWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userRelieve, p, std::move(h), true); }
