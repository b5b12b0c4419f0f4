// The time and number text helpers, on any text.
#include "firna/common/DataTimeTool.h"
#include "firna/common/StringCategory.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// Results are thrown away: a run fails only by crashing, throwing or tripping a sanitiser. The
// numeric arguments come from the input's length, so they vary without using up bytes of the text:
// length 5 gives kind 2 and offsets of 5000015 and 499955.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static core::LogCapture quiet; // the log of a million inputs helps nobody
    quiet.clear();
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)convertStringToTime(text);
    (void)convertStringToYYYNMMYDDR(text);
    (void)compareCurrentTime(text);
    (void)dateFromString(text);
    (void)dateAddFromString(text, static_cast<int64_t>(size) * 1000003);
    (void)weekdayStringFromDate(text);
    (void)changeEndTimeByKind(text, static_cast<int>(size % 3), static_cast<int64_t>(size) * 99991);
    (void)hexToDecimal(text);
    (void)decimalToHex(text);
    (void)reviseString(text);
    (void)core::decimalOf(core::Json(text));
    (void)DataTimeTool::worldTimeConverWithFormat("yyyy-MM-dd HH:mm", text);
    (void)DataTimeTool::getTimeIntervalWithStart(text, "2024-05-01 10:00:00");
    (void)DataTimeTool::interceptTimeStampFromStr(text, "yyyy-MM-dd HH:mm");
    (void)DataTimeTool::getDataTime(text, "yyyy-MM-dd");
    (void)DataTimeTool::getFormat(text);
    // Lets the input choose both arguments: "yyyy|2024" passes "2024" first and "yyyy" second.
    // Only the first bar splits, and a bar at the very end gives an empty first argument.
    size_t split = text.find('|');
    if (split != std::string::npos)
        (void)DataTimeTool::dateFromString(text.substr(split + 1), text.substr(0, split));
    if (auto moment = core::decimalOf(core::Json(text), 0))
        (void)DataTimeTool::stringFromDate(moment, "yyyy-MM-dd HH:mm:ss.SSS Z");
    return 0;
}
