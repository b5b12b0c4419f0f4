/*
 * Converts between JSON values and text, completes clock times, compares dotted versions and
 * measures label heights. The update check runs from hasNewVersionInstalled, which pairs the
 * stored latest version with installedVersion, into isNewerVersion. That comparison and the time
 * helper both rest on split, so its handling of empty parts matters to both.
 */
#include "firna/common/ToolUtils.h"

#include "firna/common/DeviceUtils.h"
#include "platform/ui/TextMetrics.h"

#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <vector>

namespace {

// Keeps empty parts and gives at least one: "" yields one empty part, "1..2" yields three.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return parts;
}

}

std::optional<std::string> ToolUtils::jsonStringCompactFormatForDictionary(const core::Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    return core::dumpJson(object);
}

std::optional<std::string> ToolUtils::jsonStringCompactFormatForNSArray(const core::Json& object)
{
    if (!object.is_array())
        return std::nullopt;
    return core::dumpJson(object);
}

std::optional<core::Json> ToolUtils::dictionaryOrArrayWithJsonString(std::optional<std::string_view> jsonString)
{
    if (!jsonString)
        return std::nullopt;
    std::string error;
    auto value = core::parseJson(*jsonString, 512, error);
    // A bare number parses without error, so it is turned into a failure here and shares the log
    // and the empty result below.
    if (value && !value->is_object() && !value->is_array()) {
        value.reset();
        error = "the top level is neither an object nor an array";
    }
    if (!value) {
        core::log("json解析失败：%s", error.c_str());
        return std::nullopt;
    }
    return value;
}

std::string ToolUtils::changeTimeFormateWithString(std::string_view time)
{
    // "08:30:15" has three parts and "0830" one, so both pass through unchanged.
    if (split(time, ':').size() == 2)
        return std::string(time) + ":00";
    return std::string(time);
}

bool ToolUtils::isNewerVersion(std::string_view latest, std::string_view installed)
{
    if (latest.empty() || installed.empty())
        return false;
    auto parts = [](std::string_view v) {
        auto p = split(v, '.');
        if (p.size() == 2)
            p.push_back("0");
        return p;
    };
    auto a = parts(latest), b = parts(installed);
    for (size_t i = 0; i < 3; ++i) {
        // Comparing numbers, not text, puts "1.10.0" above "1.9.3": the first parts tie, then 10 >
        // 9 decides.
        int64_t x = i < a.size() ? core::integerOf(core::Json(a[i]), 0) : 0;
        int64_t y = i < b.size() ? core::integerOf(core::Json(b[i]), 0) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

std::string ToolUtils::installedVersion()
{
    return core::Settings::value("FIRNA_APP_VERSION");
}

bool ToolUtils::hasNewVersionInstalled()
{
    core::Json stored = LPUserDefaults::valueWithKey("kAppLatestVersion");
    // With no latest version stored there is nothing to compare, so no update is reported.
    if (stored.is_null())
        return false;
    return isNewerVersion(core::textOf(stored), installedVersion());
}

std::string ToolUtils::getTimestampSince1970()
{
    char buf[64];
    // The format rounds to the nearest second instead of cutting: 1000.6 becomes "1001".
    std::snprintf(buf, sizeof buf, "%.0f", core::Clock::shared().now());
    return buf;
}

float ToolUtils::getStatusBarHeight() { return static_cast<float>(DeviceUtils::StatusBarHeight()); }

double ToolUtils::getLabelHeightWithText(std::string_view text, double width, double fontSize)
{
    return getLabelHeightWithText(text, width, ui::Font::system(fontSize));
}

double ToolUtils::getLabelHeightWithText(std::string_view text, double width, const ui::Font& customFont)
{
    return ui::TextMetrics::measure(text, customFont, width).height;
}

double ToolUtils::getLabelHeightWithText(std::string_view text, double width, double fontSize, double lineSpace)
{
    ui::Font font = ui::Font::system(fontSize);
    // Spacing goes between lines, so n lines get n - 1 gaps: 3 lines with a spacing of 4 add 8.
    // The test for more than one line also keeps the unsigned lines - 1 from wrapping when there
    // are none.
    size_t lines = ui::TextMetrics::lines(text, font, width).size();
    return ui::TextMetrics::measure(text, font, width).height + (lines > 1 ? static_cast<double>(lines - 1) * lineSpace : 0.0);
}
