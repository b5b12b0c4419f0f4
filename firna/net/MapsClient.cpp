/*
 * Turns named map calls into requests: each hands its path constant, parameters, handler and
 * indicator flag to the inherited send. No request type is passed, so switching GET and POST is
 * not done in these lines. The city list alone skips send and goes straight to the Api's document
 * fetch.
 */
#include "firna/net/MapsClient.h"

#include "firna/net/ApiPaths.h"

#include <nlohmann/json.hpp>

void MapsClient::requestgetSnowResortsNameWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::snowResortsGetName, p, std::move(h), true); }
void MapsClient::requesgetSnowByCityListWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::snowResortsGetSnowByCity, p, std::move(h), false); }
// Same path constant as snowResortsFind below; the two differ only in the indicator, hidden here
// and shown there.
void MapsClient::requestsnowResortsListFindWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::snowResortsFind, p, std::move(h), false); }
void MapsClient::requestCityJsonWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::cityJson, p, std::move(h), false); }
void MapsClient::userSnowFind(const core::Json& p, NetResponseHandle h, bool showsActivity) const { send(api_paths::userSnowFind, p, std::move(h), showsActivity); }
void MapsClient::snowResortsGetRoute(const core::Json& p, NetResponseHandle h) const { send(api_paths::snowResortsGetRoute, p, std::move(h), true); }
void MapsClient::snowResortsFind(const core::Json& p, NetResponseHandle h) const { send(api_paths::snowResortsFind, p, std::move(h), true); }
void MapsClient::markerPointsGetMarkerPointsList(const core::Json& p, NetResponseHandle h) const { send(api_paths::markerPointsGetMarkerPointsList, p, std::move(h), true); }

void MapsClient::requestCityList(const std::string& address, size_t maxBytes, Api::DocumentHandle handle) const
{
    // The caller's address goes through as given, with no path constant and no shared parameters.
    api().fetchDocument(address, maxBytes, std::move(handle));
}
