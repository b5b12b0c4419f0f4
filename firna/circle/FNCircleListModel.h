#pragma once

#include "firna/common/FNCircleListDataModel.h"
#include "platform/core/Model.h"

#include <string>
#include <vector>

// One page of posts: the `data` of a "circle/find" reply. A page without "list" has no posts.
struct FNCircleListModel {
    std::string pages;
    std::string total;
    std::vector<FNCircleListDataModel> list;

    FN_MODEL_DECLARE(FNCircleListModel)
};
