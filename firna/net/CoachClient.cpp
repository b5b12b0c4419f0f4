/*
 * Turns each coach and assist call into one request: the method picks a fixed entry of api_paths
 * and passes the caller's parameters and handler to the inherited send. There the parameters are
 * merged with the common ones into an ApiRequest, which goes to the Api the client was made with.
 * No state is kept here and no order among the calls is enforced. GET or POST comes from the path
 * entry, so it is changed in the path list and not on these lines.
 */
#include "firna/net/CoachClient.h"

#include "firna/net/ApiPaths.h"

#include <nlohmann/json.hpp>

// With p as {"id": 7} the request carries the common parameters plus id 7; if a common parameter
// has the same key, the caller's value replaces it. The last argument asks for the loading
// indicator.
void CoachClient::requestuserPersonafindOneApplicationWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaFindOneApplication, p, std::move(h), true); }
// The only call of this client sent without the loading indicator, so its screen gets no sign of
// progress from the request layer.
void CoachClient::requestuserPersonaAddApplicationWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaAddApplication, p, std::move(h), false); }
void CoachClient::serveRoleFindDetail(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveRoleFindDetail, p, std::move(h), true); }
void CoachClient::serveRoleInsertTalent(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveRoleInsertTalent, p, std::move(h), true); }
void CoachClient::serveRoleFindList(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveRoleFindList, p, std::move(h), true); }
void CoachClient::serveRoleDeleted(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveRoleDeleted, p, std::move(h), true); }
// Goes to a path of its own rather than being serveRoleFindList with a flag, so the two are
// separate requests to the server.
void CoachClient::serveRoleFindListAll(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveRoleFindListAll, p, std::move(h), true); }
void CoachClient::userPersonaInfoFindOneTalent(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaInfoFindOneTalent, p, std::move(h), true); }
void CoachClient::serveRoleFindOne(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveRoleFindOne, p, std::move(h), true); }
void CoachClient::userPersonaInfoFindOne(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaInfoFindOne, p, std::move(h), true); }
void CoachClient::userPersonaInfoUpdateUserPersonaInfo(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaInfoUpdateUserPersonaInfo, p, std::move(h), true); }
// Differs from requestuserPersonaAddApplicationWithParam in both path and indicator: this one
// shows it.
void CoachClient::userPersonaAddApplicationOne(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaAddApplicationOne, p, std::move(h), true); }
void CoachClient::userVideoFindOne(const core::Json& p, NetResponseHandle h) const { send(api_paths::userVideoFindOne, p, std::move(h), true); }
void CoachClient::userPersonaInfoGetUserPersonaInfo(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaInfoGetUserPersonaInfo, p, std::move(h), true); }
void CoachClient::serveRoleFindOneDetail(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveRoleFindOneDetail, p, std::move(h), true); }
// Only sends the request; the reply goes to the handler, and nothing in this method starts a
// payment.
void CoachClient::wxPayWxCreateOrder(const core::Json& p, NetResponseHandle h) const { send(api_paths::wxPayWxCreateOrder, p, std::move(h), true); }
void CoachClient::coachPurseFindMy(const core::Json& p, NetResponseHandle h) const { send(api_paths::coachPurseFindMy, p, std::move(h), true); }
void CoachClient::serveOrderFinish(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveOrderFinish, p, std::move(h), true); }
void CoachClient::agreementFindOneMode(const core::Json& p, NetResponseHandle h) const { send(api_paths::agreementFindOneMode, p, std::move(h), true); }
void CoachClient::serveRoleSetStatus(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveRoleSetStatus, p, std::move(h), true); }
void CoachClient::userGetUserGpsData(const core::Json& p, NetResponseHandle h) const { send(api_paths::userGetUserGpsData, p, std::move(h), true); }
void CoachClient::userSetUserGpsStatus(const core::Json& p, NetResponseHandle h) const { send(api_paths::userSetUserGpsStatus, p, std::move(h), true); }
void CoachClient::serveOrderCancel(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveOrderCancel, p, std::move(h), true); }
void CoachClient::serveOrderCountUserOrder(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveOrderCountUserOrder, p, std::move(h), true); }
void CoachClient::serveOrderUserList(const core::Json& p, NetResponseHandle h) const { send(api_paths::serveOrderUserList, p, std::move(h), true); }
void CoachClient::agreementFindData(const core::Json& p, NetResponseHandle h) const { send(api_paths::agreementFindData, p, std::move(h), true); }
void CoachClient::userPersonaInfoGetStatus(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaInfoGetStatus, p, std::move(h), true); }
void CoachClient::coachPurseRecordApply(const core::Json& p, NetResponseHandle h) const { send(api_paths::coachPurseRecordApply, p, std::move(h), true); }
// Separate from userPersonaInfoUpdateUserPersonaInfo above: each has its own path, so replacing
// one call with the other changes what the server is asked.
void CoachClient::userPersonaInfoSetUserPersonaInfo(const core::Json& p, NetResponseHandle h) const { send(api_paths::userPersonaInfoSetUserPersonaInfo, p, std::move(h), true); }
