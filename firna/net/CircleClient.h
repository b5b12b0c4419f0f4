#pragma once

#include "firna/net/ApiClient.h"

// The requests of the circle: the feed's posts, their likes, favourites and comments. Each method
// fixes its path (api_paths), its type and whether the loading indicator shows (the comment after
// it: path, type, indicator).
class CircleClient : public ApiClient {
public:
    using ApiClient::ApiClient;

    void requestinsertcircleWithParam(const core::Json& param, NetResponseHandle handle) const; // "circle/insert" POST yes
    void requestcircleListFindWithParam(const core::Json& param, NetResponseHandle handle) const; // "circle/find" POST no
    void requestcircleLoveWithParam(const core::Json& param, NetResponseHandle handle) const; // "circle/love" GET yes
    void requestcircleCollectionWithParam(const core::Json& param, NetResponseHandle handle) const; // "circle/collection" GET yes
    void requestcirclefindOneWithParam(const core::Json& param, NetResponseHandle handle) const; // "circle/findOne" POST no
    // A post's comments can run to thousands of threads: rows are decoded as they show (its list kept
    // as text, NetRequestManager::listOfReply).
    void requestcirclecommentsFindWithParam(const core::Json& param, NetResponseHandle handle) const; // "circle/commentsFind" GET yes
    void requestcirclecommentsInsertWithParam(const core::Json& param, NetResponseHandle handle) const; // "circle/commentsInsert" POST yes
    void requestcirclecommentsLoveWithParam(const core::Json& param, NetResponseHandle handle) const; // "circle/commentsLove" POST yes
    void deleted(const core::Json& param, NetResponseHandle handle) const; // "circle/deleted" POST yes
    void commentsDelete(const core::Json& param, NetResponseHandle handle) const; // "circle/commentsDelete" POST yes
};
