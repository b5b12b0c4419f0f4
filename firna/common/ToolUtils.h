#pragma once

#include "platform/ui/Font.h"

#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <string_view>

// JSON texts, times with seconds, the version comparison and the seconds text. Stateless.
class ToolUtils {
public:
    // Compact JSON text of an object (dictionary) or array; nothing for any other kind.
    static std::optional<std::string> jsonStringCompactFormatForDictionary(const core::Json& object);
    static std::optional<std::string> jsonStringCompactFormatForNSArray(const core::Json& object);
    // The object or array a JSON text holds. Anything else (malformed text, a bare number or text,
    // nesting too deep) logs "json解析失败：%@" with where it failed, and gives nothing.
    static std::optional<core::Json> dictionaryOrArrayWithJsonString(std::optional<std::string_view> jsonString);

    // "08:30" → "08:30:00"; any text that does not split at ":" into exactly two parts is unchanged.
    static std::string changeTimeFormateWithString(std::string_view time);

    // True when the stored "kAppLatestVersion" is newer than the installed version (installedVersion()).
    static bool hasNewVersionInstalled();
    // The comparison itself: parts split at ".", a two-part version gets a third part 0, parts
    // compared as whole numbers (missing parts count as 0), only the first three parts count; false
    // when either text is empty.
    static bool isNewerVersion(std::string_view latest, std::string_view installed);
    // The installed app version: the setting FIRNA_APP_VERSION.
    static std::string installedVersion();

    // Now as whole seconds since 1970, "%.0f".
    static std::string getTimestampSince1970();

    // The status bar's height (DeviceUtils::StatusBarHeight), narrowed to single precision.
    static float getStatusBarHeight();
    // The height of `text` wrapped at `width` in the system font of `fontSize`, in the given
    // font, or in the system font with `lineSpace` between lines.
    static double getLabelHeightWithText(std::string_view text, double width, double fontSize);
    static double getLabelHeightWithText(std::string_view text, double width, const ui::Font& customFont);
    static double getLabelHeightWithText(std::string_view text, double width, double fontSize, double lineSpace);
};
