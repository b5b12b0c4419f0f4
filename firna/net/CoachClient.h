#pragma once

#include "firna/net/ApiClient.h"

// The requests of coach and assist: the roles and their records, services, orders, the wallet and
// payments. Each method fixes its path (api_paths), its type and whether the loading indicator
// shows (the comment after it: path, type, indicator).
class CoachClient : public ApiClient {
public:
    using ApiClient::ApiClient;

    void requestuserPersonafindOneApplicationWithParam(const core::Json& param, NetResponseHandle handle) const; // "userPersona/findOneApplication" POST yes
    void requestuserPersonaAddApplicationWithParam(const core::Json& param, NetResponseHandle handle) const; // "userPersona/addApplication" POST no
    void serveRoleFindDetail(const core::Json& param, NetResponseHandle handle) const; // "serveRole/findDetail" POST yes
    void serveRoleInsertTalent(const core::Json& param, NetResponseHandle handle) const; // "serveRole/insertTalent" POST yes
    void serveRoleFindList(const core::Json& param, NetResponseHandle handle) const; // "serveRole/findList" POST yes
    void serveRoleDeleted(const core::Json& param, NetResponseHandle handle) const; // "serveRole/deleted" POST yes
    void serveRoleFindListAll(const core::Json& param, NetResponseHandle handle) const; // "serveRole/findListAll" POST yes
    void userPersonaInfoFindOneTalent(const core::Json& param, NetResponseHandle handle) const; // "userPersonaInfo/findOneTalent" POST yes
    void serveRoleFindOne(const core::Json& param, NetResponseHandle handle) const; // "serveRole/findOne" POST yes
    void userPersonaInfoFindOne(const core::Json& param, NetResponseHandle handle) const; // "userPersonaInfo/findOne" POST yes
    void userPersonaInfoUpdateUserPersonaInfo(const core::Json& param, NetResponseHandle handle) const; // "userPersonaInfo/updateUserPersonaInfo" POST yes
    void userPersonaAddApplicationOne(const core::Json& param, NetResponseHandle handle) const; // "userPersona/addApplicationOne" POST yes
    void userVideoFindOne(const core::Json& param, NetResponseHandle handle) const; // "userVideo/findOne" POST yes
    void userPersonaInfoGetUserPersonaInfo(const core::Json& param, NetResponseHandle handle) const; // "userPersonaInfo/getUserPersonaInfo" POST yes
    void serveRoleFindOneDetail(const core::Json& param, NetResponseHandle handle) const; // "serveRole/findOneDetail" POST yes
    void wxPayWxCreateOrder(const core::Json& param, NetResponseHandle handle) const; // "wxPay/wxCreateOrder" POST yes
    void coachPurseFindMy(const core::Json& param, NetResponseHandle handle) const; // "coachPurse/findMy" POST yes
    void serveOrderFinish(const core::Json& param, NetResponseHandle handle) const; // "serveOrder/finish" POST yes
    void agreementFindOneMode(const core::Json& param, NetResponseHandle handle) const; // "agreement/findOneMode" POST yes
    void serveRoleSetStatus(const core::Json& param, NetResponseHandle handle) const; // "serveRole/setStatus" POST yes
    void userGetUserGpsData(const core::Json& param, NetResponseHandle handle) const; // "user/getUserGpsData" POST yes
    void userSetUserGpsStatus(const core::Json& param, NetResponseHandle handle) const; // "user/setUserGpsStatus" POST yes
    void serveOrderCancel(const core::Json& param, NetResponseHandle handle) const; // "serveOrder/cancel" POST yes
    void serveOrderCountUserOrder(const core::Json& param, NetResponseHandle handle) const; // "serveOrder/countUserOrder" POST yes
    void serveOrderUserList(const core::Json& param, NetResponseHandle handle) const; // "serveOrder/userList" POST yes
    void agreementFindData(const core::Json& param, NetResponseHandle handle) const; // "agreement/findData" POST yes
    void userPersonaInfoGetStatus(const core::Json& param, NetResponseHandle handle) const; // "userPersonaInfo/getStatus" POST yes
    void coachPurseRecordApply(const core::Json& param, NetResponseHandle handle) const; // "coachPurseRecord/apply" POST yes
    void userPersonaInfoSetUserPersonaInfo(const core::Json& param, NetResponseHandle handle) const; // "userPersonaInfo/setUserPersonaInfo" POST yes
};
