/*
 * Sends the circle's requests by pairing each call with its api_paths entry and an indicator flag.
 * Nearly all go through the inherited send; the comment list builds its request by hand because it
 * needs one more field set. Nothing is kept between calls, and GET or POST comes from the path
 * entry.
 */
#include "firna/net/CircleClient.h"

#include "firna/net/ApiPaths.h"

#include <nlohmann/json.hpp>

void CircleClient::requestinsertcircleWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleInsert, p, std::move(h), true); }
// No loading indicator here, nor for the single post below, so a screen that wants to show
// progress must do it itself.
void CircleClient::requestcircleListFindWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleFind, p, std::move(h), false); }
void CircleClient::requestcircleLoveWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleLove, p, std::move(h), true); }
void CircleClient::requestcircleCollectionWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleCollection, p, std::move(h), true); }
void CircleClient::requestcirclefindOneWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleFindOne, p, std::move(h), false); }
void CircleClient::requestcirclecommentsFindWithParam(const core::Json& p, NetResponseHandle h) const
{
    // send offers no way to set listAsText, so the request is made with requestOf, which still
    // merges in the common parameters, then changed and passed to the Api directly.
    ApiRequest request = requestOf(api_paths::circleCommentsFind, p, true);
    request.listAsText = true;
    api().request(std::move(request), std::move(h));
}
void CircleClient::requestcirclecommentsInsertWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleCommentsInsert, p, std::move(h), true); }
void CircleClient::requestcirclecommentsLoveWithParam(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleCommentsLove, p, std::move(h), true); }
void CircleClient::deleted(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleDeleted, p, std::move(h), true); }
void CircleClient::commentsDelete(const core::Json& p, NetResponseHandle h) const { send(api_paths::circleCommentsDelete, p, std::move(h), true); }
