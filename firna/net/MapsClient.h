#pragma once

#include "firna/net/ApiClient.h"

// The requests of the snow map: resorts, their routes, lit snow fields, market points and the city
// list. Each method fixes its path (api_paths), its type and whether the loading indicator shows
// (the comment after it: path, type, indicator).
class MapsClient : public ApiClient {
public:
    using ApiClient::ApiClient;

    void requestgetSnowResortsNameWithParam(const core::Json& param, NetResponseHandle handle) const; // "snowResorts/getName" POST yes
    void requesgetSnowByCityListWithParam(const core::Json& param, NetResponseHandle handle) const; // "snowResorts/getSnowByCity" GET no
    void requestsnowResortsListFindWithParam(const core::Json& param, NetResponseHandle handle) const; // "snowResorts/find" POST no
    void requestCityJsonWithParam(const core::Json& param, NetResponseHandle handle) const; // "city.json" GET no
    void userSnowFind(const core::Json& param, NetResponseHandle handle, bool showsActivity = true) const; // "userSnow/find" POST
    void snowResortsGetRoute(const core::Json& param, NetResponseHandle handle) const; // "snowResorts/getRoute" POST yes
    void snowResortsFind(const core::Json& param, NetResponseHandle handle) const; // "snowResorts/find" POST yes
    void markerPointsGetMarkerPointsList(const core::Json& param, NetResponseHandle handle) const; // "/markerPoints/getMarkerPointsList" GET yes
    // The city list, whole, from its own address (at most `maxBytes`).
    void requestCityList(const std::string& address, size_t maxBytes, Api::DocumentHandle handle) const;
};
