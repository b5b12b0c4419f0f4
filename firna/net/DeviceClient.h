#pragma once

#include "firna/net/ApiClient.h"

// The requests of the helmet: its binding, the position upload and the push token. Each method
// fixes its path (api_paths), its type and whether the loading indicator shows (the comment after
// it: path, type, indicator).
class DeviceClient : public ApiClient {
public:
    using ApiClient::ApiClient;

    void requestsetGpsTokenWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/setGpsToken" POST no
    void requestgetUserHelmetWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/getUserHelmet" POST yes
    void requestgetUsermodifyGpsWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/modifyGps" POST no
    void requestHelmetbindWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/bind" POST yes
    void requestHelmetRelieveWithParam(const core::Json& param, NetResponseHandle handle) const; // "user/relieve" POST yes
};
