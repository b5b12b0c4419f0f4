/*
 * Converts market points between the server's JSON and FNMarketPointModel. Reading and writing use
 * the same six keys, so a new field needs a line in both fromJson and toJson.
 */
#include "firna/snowmap/FNMarketPointModel.h"

#include "platform/core/ModelMapping.h"

FNMarketPointModel FNMarketPointModel::fromJson(const core::Json& json)
{
    FNMarketPointModel model;
    // Anything but an object gives a model with its defaults: id 0, empty texts and position 0, 0.
    if (!json.is_object())
        return model;
    core::model::readKey(json, "id", model.itemId);
    core::model::readKey(json, "snowResortsId", model.snowResortsId);
    core::model::readKey(json, "name", model.name);
    core::model::readKey(json, "description", model.descriptionStr);
    core::model::readKey(json, "lat", model.lat);
    core::model::readKey(json, "lon", model.lon);
    return model;
}

core::Json FNMarketPointModel::toJson() const
{
    core::Json json = core::Json::object();
    core::model::writeKey(json, "id", itemId);
    core::model::writeKey(json, "snowResortsId", snowResortsId);
    core::model::writeKey(json, "name", name);
    core::model::writeKey(json, "description", descriptionStr);
    core::model::writeKey(json, "lat", lat);
    core::model::writeKey(json, "lon", lon);
    return json;
}

std::vector<FNMarketPointModel> FNMarketPointModel::arrayFromJson(const core::Json& json)
{
    std::vector<FNMarketPointModel> out;
    // Entries that are not objects are skipped, so the result can be shorter than the input;
    // anything but an array gives an empty list.
    if (json.is_array())
        for (auto& item : json)
            if (item.is_object())
                out.push_back(fromJson(item));
    return out;
}
