/*
 * Turns each account call into one send with an endpoint, the caller's parameters and the response
 * handler. Most methods pass a constant from api_paths whole, so the path and request type are
 * settled there; the last three take the path from the caller and set the type themselves. No
 * method here changes the client or looks at the parameters, and the handler is moved on to send.
 */
#include "firna/net/AccountClient.h"

#include "firna/net/ApiPaths.h"

#include <nlohmann/json.hpp>

void AccountClient::requestLoginWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::loginOauthLogin, p, std::move(h), true); }
void AccountClient::requestagreementWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::agreementFindOne, p, std::move(h), true); }
void AccountClient::requestUserInfoWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userUserInfo, p, std::move(h), true); }
void AccountClient::userSetGetSet(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSetGetSet, p, std::move(h), true); }
// Takes the same arguments as userSetGetSet, so only the constant separates the two and the
// compiler would not catch a swap.
void AccountClient::userSetSetSet(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSetSetSet, p, std::move(h), true); }
void AccountClient::userModifyPhone(const core::Json& p, NetResponseHandle h) const { send(api_paths::userModifyPhone, p, std::move(h), true); }
void AccountClient::appVersionGetVersion(const core::Json& p, NetResponseHandle h) const { send(api_paths::appVersionGetVersion, p, std::move(h), true); }
void AccountClient::userLoginOut(const core::Json& p, NetResponseHandle h) const { send(api_paths::userLoginOut, p, std::move(h), true); }
void AccountClient::userEmergencyPhone(const core::Json& p, NetResponseHandle h) const { send(api_paths::userEmergencyPhone, p, std::move(h), true); }
void AccountClient::userSetEmergencyPhone(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSetEmergencyPhone, p, std::move(h), true); }
void AccountClient::userSetUserInfo(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSetUserInfo, p, std::move(h), true); }
void AccountClient::maintenanceInsert(const core::Json& p, NetResponseHandle h) const { send(api_paths::maintenanceInsert, p, std::move(h), true); }
void AccountClient::userMessageExamine(const core::Json& p, NetResponseHandle h) const { send(api_paths::userMessageExamine, p, std::move(h), true); }
// Only url.path is used: GET is set here whatever request type the caller's ApiPath carries.
void AccountClient::requestSendCodeWithParam(const core::Json& p, const ApiPath& url, NetResponseHandle h) const { send({ url.path, NetRequestTypeGET }, p, std::move(h), true); }
// The path comes before the parameters here, unlike in the methods on either side; POST likewise
// replaces the type that came with url.
void AccountClient::requestUpdateUsertelWithParam(const ApiPath& url, const core::Json& p, NetResponseHandle h) const { send({ url.path, NetRequestTypePOST }, p, std::move(h), true); }
void AccountClient::requestRegistWithParam(const core::Json& p, const ApiPath& url, NetResponseHandle h) const { send({ url.path, NetRequestTypePOST }, p, std::move(h), true); }
