/*
 * Checks and converts the texts of forms and lists. Millisecond texts become seconds in
 * millisecondsOf and then pass through a date pattern; hexadecimal and integer texts go through
 * leadingHex and leadingInt32, which stop at the first unfit character instead of failing. Nothing
 * here reports an error by itself: depending on the function, unreadable input gives an empty
 * text, an empty optional, a zero or the input unchanged.
 */
#include "firna/common/StringCategory.h"
#include <algorithm>

#include "firna/common/DeviceUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "platform/ui/TextMetrics.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for any other character, which leadingHex takes as the end of the number.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Leading hexadecimal digits of a piece (an optional "0x" prefix allowed), 0 when none.
unsigned long long leadingHex(std::string_view piece)
{
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
        ++i;
    // The prefix alone, as in "0x", leaves no digits and reads as 0.
    if (i + 1 < piece.size() && piece[i] == '0' && (piece[i + 1] == 'x' || piece[i + 1] == 'X'))
        i += 2;
    unsigned long long value = 0;
    for (; i < piece.size() && hexValue(piece[i]) >= 0; ++i) {
        // One more shift would push the top digit out, so the result stays at the maximum. Sixteen
        // significant digits fit; a seventeenth ends here.
        if (value > (ULLONG_MAX >> 4))
            return ULLONG_MAX;
        value = (value << 4) | static_cast<unsigned>(hexValue(piece[i]));
    }
    return value;
}

// The platform's reading of a leading decimal integer: spaces, a sign, digits; clamped to 32 bits.
int32_t leadingInt32(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping inside the loop keeps a text of any length from overflowing. The limit is one
        // above INT32_MAX so that the negative side can reach INT32_MIN.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    // "3000000000" was held at 2147483648 and becomes 2147483647, while "-3000000000" stays at
    // -2147483648.
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

std::optional<double> millisecondsOf(std::string_view text)
{
    // NAN as the fallback tells unreadable text from a real 0, which is a valid moment.
    auto ms = core::decimalOf(core::Json(std::string(text)), NAN);
    if (std::isnan(ms) || !core::isSupportedMoment(ms / 1000.0))
        return std::nullopt; // unreadable, or a moment no calendar holds
    return ms / 1000.0;
}

std::string formatMilliseconds(std::string_view text, const char* pattern)
{
    auto seconds = millisecondsOf(text);
    if (!seconds)
        return "";
    return core::DateFormatter(pattern).stringFromDate(*seconds);
}

}

bool isMobilePhoneNumber(std::string_view text)
{
    // The length is tested first, which makes the two index reads valid. It counts bytes, and the
    // checks below accept ASCII digits alone.
    if (text.size() != 11 || text[0] != '1' || text[1] < '3' || text[1] > '9')
        return false;
    for (char c : text.substr(2))
        if (!isDigit(c))
            return false;
    return true;
}

bool judgePassword(std::string_view text)
{
    // Counted in UTF-16 units, though a text with any non-ASCII character is refused in the loop
    // below anyway.
    size_t length = core::text::utf16Length(text);
    if (length < 6 || length > 18)
        return false;
    bool letter = false, digit = false;
    for (char c : text) {
        if (isDigit(c))
            digit = true;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            letter = true;
        else
            return false;
    }
    return letter && digit;
}

std::optional<std::vector<uint8_t>> convertHexStrToData(std::string_view hex)
{
    if (hex.empty())
        return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2 + 1);
    size_t i = 0;
    // Taking one character first leaves an even rest, so each later piece has exactly two.
    if (hex.size() % 2 == 1) {
        bytes.push_back(static_cast<uint8_t>(leadingHex(hex.substr(0, 1)) & 0xFF));
        i = 1;
    }
    // A pair counts up to its first unfit character: "1G" becomes 01 and "G1" becomes 00.
    for (; i < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(leadingHex(hex.substr(i, 2)) & 0xFF));
    return bytes;
}

std::string convertDataToHexStr(const std::vector<uint8_t>& bytes)
{
    return core::hexText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string decimalToHex(std::string_view decimalText)
{
    char buf[16];
    // A negative number prints as its 32-bit two's complement, so "-1" gives "FFFFFFFF". That is
    // the longest result, 8 digits, and fits the buffer.
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(leadingInt32(decimalText)));
    std::string hex = buf;
    if (hex.size() % 2 == 1)
        hex = "0" + hex;
    return hex;
}

std::string hexToDecimal(std::string_view hexText)
{
    // More than 16 significant digits give the largest 64-bit value, 18446744073709551615.
    return std::to_string(leadingHex(hexText));
}

std::string md5(std::string_view text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return "";
    return convertDataToHexStr(std::vector<uint8_t>(digest, digest + length));
}

std::string FNDecimalText(double value, int places, const std::string& failure)
{
    // NaN compares false with any limit, so it needs the test for finite values. The limit also
    // bounds the text: a sign, at most 13 digits, the point and 6 decimals fit the buffer.
    if (!std::isfinite(value) || std::fabs(value) >= kFNUnbelievableFigure)
        return failure;
    char buffer[64];
    // Places outside 0 to 6 are pulled to the nearer end. Without that, printf would take a
    // negative precision as none given and print 6 decimals.
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(places, 0, 6), value);
    return buffer;
}

std::string reviseString(std::string_view numberText)
{
    // Unreadable text counts as 0.
    double value = core::decimalOf(core::Json(std::string(numberText)), 0);
    if (!std::isfinite(value) || std::fabs(value) >= kFNUnbelievableFigure)
        return "0";
    return core::textOf(core::normaliseNumbers(core::Json(value)));
}

std::string convertStringToTimeHHmm(std::string_view ms) { return formatMilliseconds(ms, "yyyy-MM-dd HH:mm"); }
std::string convertStringToTime(std::string_view ms) { return formatMilliseconds(ms, "yyyy-MM-dd HH:mm:ss"); }
std::string convertStringToYYYMMDD(std::string_view ms) { return formatMilliseconds(ms, "yyyy-MM-dd"); }
std::string convertStringToYYYNMMYDDR(std::string_view ms) { return formatMilliseconds(ms, "yyyy年MM月dd日"); }
std::string convertStringToYYYNMM(std::string_view ms) { return formatMilliseconds(ms, "yyyy年MM月"); }

std::string getNowTimestamp()
{
    return getNowTimestamp(core::Clock::shared().now());
}

std::string getNowTimestamp(double moment)
{
    // Must come before the cast below, since converting a double too large for long long is
    // undefined.
    if (!core::isSupportedMoment(moment))
        return "";
    // The fraction is cut before multiplying, so 12.9 gives "12000" and not "12900".
    return std::to_string(static_cast<long long>(std::trunc(moment)) * 1000);
}

std::optional<double> dateFromString(std::string_view text)
{
    return core::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text);
}

std::string dateAddFromString(std::string_view day, int64_t days)
{
    core::DateFormatter formatter("yyyy-MM-dd");
    auto moment = formatter.dateFromString(day);
    if (!moment)
        return "";
    // Moves by fixed spans of 24 hours, unlike changeEndTimeByKind, which steps through the
    // calendar.
    return formatter.stringFromDate(*moment + static_cast<double>(days) * 86400.0);
}

std::string weekdayStringFromDate(std::string_view day)
{
    static const char* const names[] = { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };
    // The day is read and its weekday found in the same zone, so the phone's own zone cannot shift
    // the result to a neighbouring day.
    auto shanghai = *core::TimeZone::named("Asia/Shanghai");
    auto moment = core::DateFormatter("yyyy-MM-dd", shanghai).dateFromString(day);
    if (!moment)
        return "";
    // The calendar counts weekdays from 1 for Sunday, the table from 0.
    return names[core::Calendar(shanghai).components(*moment).weekday - 1];
}

std::string compareCurrentTime(std::string_view milliseconds)
{
    // Unreadable text counts as the start of 1970 here, so it gives a long age and not an empty
    // text.
    auto then = millisecondsOf(milliseconds).value_or(0);
    long minutes = static_cast<long>(std::trunc((core::Clock::shared().now() - then) / 60.0));
    char buf[64];
    // A time in the future gives a negative count and also lands here.
    if (minutes < 1)
        return "刚刚";
    // Whole units, rounded down. A month is 43200 minutes, or 30 days, and a year 518400, or
    // twelve such months. The year test stands before the month branch, so months run from 1 to
    // 11: 100000 minutes give "2月前" and 600000 give "1年前".
    if (minutes < 60)
        std::snprintf(buf, sizeof buf, "%ld分钟前", minutes);
    else if (minutes < 1440)
        std::snprintf(buf, sizeof buf, "%ld小时前", minutes / 60);
    else if (minutes < 43200)
        std::snprintf(buf, sizeof buf, "%ld天前", minutes / 1440);
    else if (minutes >= 518400)
        std::snprintf(buf, sizeof buf, "%ld年前", minutes / 518400);
    else
        std::snprintf(buf, sizeof buf, "%ld月前", minutes / 43200);
    return buf;
}

std::string changeEndTimeByKind(std::string_view endTime, int kind, int64_t num)
{
    using Unit = core::Calendar::Unit;
    Unit unit;
    switch (kind) {
    case 0:
        unit = Unit::Day;
        break;
    case 1:
        unit = Unit::Month;
        break;
    case 2:
        unit = Unit::Year;
        break;
    default:
        return std::string(endTime);
    }
    core::DateFormatter formatter("yyyy-MM-dd HH:mm");
    auto moment = formatter.dateFromString(endTime);
    if (!moment)
        return std::string(endTime);
    // Months and years differ in length, so the calendar does the step, not a fixed number of
    // seconds.
    return formatter.stringFromDate(core::Calendar().dateByAdding(unit, num, *moment));
}

bool isIdentityCard(std::string_view text)
{
    if (text.size() != 18)
        return false;
    // Static, so the pattern is compiled once, on the first call. It checks the form alone: day 31
    // passes in every month, and the last character is not compared with the other digits.
    static const std::regex pattern("^[1-9][0-9]{5}(18|19|20)[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])[0-9]{3}[0-9Xx]$");
    return std::regex_match(text.begin(), text.end(), pattern);
}

bool isBankCard(std::string_view text)
{
    return core::text::utf16Length(text) > 15;
}

ui::Rect getStringSize(std::string_view text, const ui::Size& size, const ui::Font& font)
{
    double lineHeight = ui::TextMetrics::lineHeight(font);
    // The small addend keeps a quotient such as 2.9999999999 from losing a line. With a height of
    // 50 and lines of 20, two lines fit.
    int maxLines = size.height > 0 && lineHeight > 0 ? static_cast<int>(std::floor(size.height / lineHeight + 1e-9)) : 0;
    // A limit of 0 stands for a size without a height, so a height too small for one line must
    // return before that 0 reaches measure.
    if (size.height > 0 && maxLines == 0)
        return ui::Rect(0, 0, 0, 0);
    ui::Size measured = ui::TextMetrics::measure(text, font, size.width, maxLines);
    return ui::Rect(0, 0, measured.width, measured.height);
}

std::optional<std::string> getDeviceName(std::string_view machineIdentifier)
{
    std::string name = DeviceUtils::deviceModelName(machineIdentifier);
    // An identifier that comes back unchanged had no entry in the model table.
    if (name == machineIdentifier)
        return std::nullopt;
    return name;
}
