#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

// The string category of the app: checks and conversions on texts that the sign-in forms, the
// device code and the lists share. Each function is named after its selector; the receiver of an
// instance method is the first argument. Stateless: safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 11 characters: "1", a digit from 3 to 9, then nine digits.
bool isMobilePhoneNumber(std::string_view text);
// 6 to 18 letters (A-Z, a-z) and digits, at least one of each.
bool judgePassword(std::string_view text);

// Hexadecimal text to bytes: pairs from the left, an odd length makes the first character a byte
// of its own ("A1B" gives 0A 1B). A piece that is not hexadecimal reads as its leading hexadecimal
// digits (0 when none). Nothing for the empty text.
std::optional<std::vector<uint8_t>> convertHexStrToData(std::string_view hex);
// Bytes to lower-case hexadecimal text without separators; "" for no bytes.
std::string convertDataToHexStr(const std::vector<uint8_t>& bytes);
// The receiver's leading 32-bit decimal integer as upper-case hexadecimal of even length
// (12 → "0C", 300 → "012C", 0 → "00").
std::string decimalToHex(std::string_view decimalText);
// The receiver read as unsigned hexadecimal, as decimal text ("FF" → "255"; unreadable → "0").
std::string hexToDecimal(std::string_view hexText);
// MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);

// Figures no screen should show: not finite, or this large (a 63-digit distance).
constexpr double kFNUnbelievableFigure = 1e12;
// `value` with `places` decimals ("%.*f"), or `failure` for a figure that is not finite or whose
// size reaches kFNUnbelievableFigure.
std::string FNDecimalText(double value, int places, const std::string& failure);

// The number printed with "%lf" and read back as a decimal, as text ("0.100000" → "0.1"); "0"
// for a figure FNDecimalText would not show.
std::string reviseString(std::string_view numberText);

// Texts of milliseconds since 1970, in the phone's time zone. An empty or non-numeric text gives "".
std::string convertStringToTimeHHmm(std::string_view milliseconds); // "yyyy-MM-dd HH:mm"
std::string convertStringToTime(std::string_view milliseconds); // "yyyy-MM-dd HH:mm:ss"
std::string convertStringToYYYMMDD(std::string_view milliseconds); // "yyyy-MM-dd"
std::string convertStringToYYYNMMYDDR(std::string_view milliseconds); // "yyyy年MM月dd日"
std::string convertStringToYYYNMM(std::string_view milliseconds); // "yyyy年MM月"

// Now (from core::Clock), or `moment`, as whole seconds since 1970 times 1000, as text.
std::string getNowTimestamp();
std::string getNowTimestamp(double moment);

// "yyyy-MM-dd HH:mm:ss" text (phone's zone) to a moment; nothing when unreadable.
std::optional<double> dateFromString(std::string_view text);
// "yyyy-MM-dd" text moved by `days` × 86400 seconds, as "yyyy-MM-dd"; "" when unreadable.
std::string dateAddFromString(std::string_view day, int64_t days);
// "周日" ... "周六" for a "yyyy-MM-dd" day, in the zone Asia/Shanghai; "" when unreadable.
std::string weekdayStringFromDate(std::string_view day);
// How long ago the millisecond time was: "刚刚", "%ld分钟前", "%ld小时前", "%ld天前", "%ld月前", "%ld年前".
std::string compareCurrentTime(std::string_view milliseconds);
// A "yyyy-MM-dd HH:mm" text moved by `num` days (kind 0), months (1) or years (2); any other kind,
// or an unreadable text, gives the text unchanged.
std::string changeEndTimeByKind(std::string_view endTime, int kind, int64_t num);

// An 18-character mainland identity-card number (region, birth date, sequence, check digit or X).
bool isIdentityCard(std::string_view text);
// Longer than 15 characters.
bool isBankCard(std::string_view text);

// The bounding rectangle of `text` drawn in `font` within `size`: wrapped at the width, as many
// whole lines as the height holds (the last visible one truncated).
ui::Rect getStringSize(std::string_view text, const ui::Size& size, const ui::Font& font);

// The model name of a machine identifier by the model table; nothing for an identifier that is
// not in it.
std::optional<std::string> getDeviceName(std::string_view machineIdentifier);
