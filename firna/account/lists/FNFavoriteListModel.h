#pragma once

#include "firna/common/FNCircleOneModel.h"
#include "platform/core/Model.h"

#include <string>
#include <vector>

// One page of the favourites, viewing-history or likes list.
struct FNFavoriteListModel {
    std::string pages;
    std::string total;
    std::vector<FNCircleOneModel> list;

    FN_MODEL_DECLARE(FNFavoriteListModel)
};
