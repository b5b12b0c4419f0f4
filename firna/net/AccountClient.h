#pragma once

#include "firna/net/ApiClient.h"

// The requests of the user's own account: sign-in, the profile, its settings and lists, the app's
// version and agreements. Each method fixes its path (api_paths), its type and whether the loading
// indicator shows (the comment after it: path, type, indicator).
class AccountClient : public ApiClient {
public:
    using ApiClient::ApiClient;

    void requestLoginWithParam(const core::Json& param, NetResponseHandle handle) const; // "login/oauth/login" POST yes
    void requestagreementWithParam(const core::Json& param, NetResponseHandle handle) const; // "agreement/findOne" POST yes
    void requestUserInfoWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/userInfo" POST yes
    void userSetGetSet(const core::Json& param, NetResponseHandle handle) const; // "userSet/getSet" POST yes
    void userSetSetSet(const core::Json& param, NetResponseHandle handle) const; // "userSet/setSet" POST yes
    void userModifyPhone(const core::Json& param, NetResponseHandle handle) const; // "user/modifyPhone" POST yes
    void appVersionGetVersion(const core::Json& param, NetResponseHandle handle) const; // "appVersion/getVersion" POST yes
    void userLoginOut(const core::Json& param, NetResponseHandle handle) const; // "user/loginOut" POST yes
    void userEmergencyPhone(const core::Json& param, NetResponseHandle handle) const; // "user/emergencyPhone" POST yes
    void userSetEmergencyPhone(const core::Json& param, NetResponseHandle handle) const; // "user/setEmergencyPhone" POST yes
    void userSetUserInfo(const core::Json& param, NetResponseHandle handle) const; // "user/setUserInfo" POST yes
    void maintenanceInsert(const core::Json& param, NetResponseHandle handle) const; // "maintenance/insert" POST yes
    void userMessageExamine(const core::Json& param, NetResponseHandle handle) const; // "userMessage/examine" POST yes
    // The verification code (GET) to the caller's path of the list; the phone change and the
    // registration (POST) to theirs.
    void requestSendCodeWithParam(const core::Json& param, const ApiPath& url, NetResponseHandle handle) const;
    void requestUpdateUsertelWithParam(const ApiPath& url, const core::Json& param, NetResponseHandle handle) const;
    void requestRegistWithParam(const core::Json& param, const ApiPath& url, NetResponseHandle handle) const;
};
