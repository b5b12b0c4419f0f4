/*
 * Maps a version record between JSON and FNAppVersionModel, one key for each field. fromJson and
 * toJson name the same keys, so a field added to one needs its line in the other.
 */
#include "firna/base/FNAppVersionModel.h"

#include "platform/core/ModelMapping.h"

FNAppVersionModel FNAppVersionModel::fromJson(const core::Json& json)
{
    // Starts from the defaults: a status that is not filled stays 0, which the version check
    // treats as an optional update.
    FNAppVersionModel model;
    core::model::readKey(json, "itemId", model.itemId);
    core::model::readKey(json, "version", model.version);
    core::model::readKey(json, "content", model.content);
    core::model::readKey(json, "currentVersion", model.currentVersion);
    core::model::readKey(json, "status", model.status);
    core::model::readKey(json, "url", model.url);
    return model;
}

core::Json FNAppVersionModel::toJson() const
{
    core::Json json = core::Json::object();
    core::model::writeKey(json, "itemId", itemId);
    core::model::writeKey(json, "version", version);
    core::model::writeKey(json, "content", content);
    core::model::writeKey(json, "currentVersion", currentVersion);
    core::model::writeKey(json, "status", status);
    core::model::writeKey(json, "url", url);
    return json;
}

std::vector<FNAppVersionModel> FNAppVersionModel::arrayFromJson(const core::Json& json)
{
    std::vector<FNAppVersionModel> list;
    core::model::read(json, list);
    return list;
}
