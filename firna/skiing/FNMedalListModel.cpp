/*
 * Maps the medal JSON onto its structs and words a medal's thresholds as one sentence.
 */
#include "firna/skiing/FNMedalListModel.h"

#include "platform/core/ModelMapping.h"

#include <cstdlib>

FN_MODEL_DEFINE(FNMedalInfoModel, itemId, name, url, km, time, drop, createTime, namedrop, start, end, type, modifyTime)
FN_MODEL_DEFINE(FNMedalListModel, list, medalList)

namespace {

// A threshold counts when its text, read as a float, is above 0.
bool counts(const std::string& text) { return !text.empty() && std::strtof(text.c_str(), nullptr) > 0; }

}

std::string FNMedalInfoModel::conditionText() const
{
    std::string text;
    // The joiner is added only when text already holds a part: km "100", time "0", drop "5000"
    // give "累计滑雪里程达100km并且累计滑雪落差达5000米". If no threshold counts, the result is empty.
    auto add = [&text](const std::string& part) { text = text.empty() ? part : text + "并且" + part; };
    if (counts(km))
        add("累计滑雪里程达" + km + "km");
    if (counts(time))
        add("累计滑雪时长达" + time + "小时");
    if (counts(drop))
        add("累计滑雪落差达" + drop + "米");
    return text;
}
