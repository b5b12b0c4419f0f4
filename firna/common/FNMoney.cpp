/*
 * Converts between whole fen and yuan text, and checks prices before they are multiplied. The
 * display functions all build on FNPriceFieldText and add only a sign, symbol or unit. Typed text
 * meets two checks: FNIsMoneyTyping tolerates unfinished input, while FNFenFromYuanText accepts
 * only a complete positive amount.
 */
#include "firna/common/FNMoney.h"

#include <cmath>
#include <limits>

std::string FNPriceFieldText(int64_t fen)
{
    const bool negative = fen < 0;
    // Work on the magnitude as unsigned so the smallest int64 has one too.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    // Each decimal is written on its own so that small amounts keep their zero: 5 gives "0.05",
    // and -1230 gives "-12.30".
    const uint64_t cents = magnitude % 100;
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

std::string FNPriceText(int64_t fen) { return "¥" + FNPriceFieldText(fen); }

std::string FNSpacedPriceText(int64_t fen) { return "¥ " + FNPriceFieldText(fen); }

std::string FNYuanText(int64_t fen) { return FNPriceFieldText(fen) + "元"; }

std::string FNSignedPriceText(int64_t fen)
{
    std::string text = fen > 0 ? "+" : "";
    return text.append(FNPriceFieldText(fen));
}

std::optional<int64_t> FNFenFromYuanText(const std::string& text)
{
    int64_t yuan = 0;
    size_t i = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Stops before yuan grows so large that yuan * 100 + 99 would no longer fit in int64_t.
        if (yuan > (std::numeric_limits<int64_t>::max() / 100 - 9) / 10)
            return std::nullopt;
        yuan = yuan * 10 + (text[i] - '0');
    }
    int64_t fen = 0;
    size_t places = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places)
            fen = fen * 10 + (text[i] - '0');
        // A point needs one or two digits after it, so "12." is refused here although it may stand
        // while typing. A single place counts tenths: "19.5" reads 5, becomes 50 and gives 1950.
        if (places == 0 || places > 2)
            return std::nullopt;
        if (places == 1)
            fen *= 10;
    }
    if (i != text.size() || (digits == 0 && places == 0))
        return std::nullopt;
    int64_t total = yuan * 100 + fen;
    if (total <= 0)
        return std::nullopt;
    return total;
}

bool FNIsMoneyTyping(const std::string& text)
{
    const size_t point = text.find('.');
    // Without a point, find returns npos and substr takes the whole text.
    const std::string whole = text.substr(0, point);
    const std::string places = point == std::string::npos ? std::string() : text.substr(point + 1);
    auto digits = [](const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
    if (!digits(whole) || !digits(places) || places.size() > 2)
        return false;
    return whole.size() < 2 || whole[0] != '0';
}

int64_t FNFenFromNumber(double fen)
{
    if (!std::isfinite(fen))
        return 0;
    // Beyond what a phone's amounts reach (about 92 trillion yuan): held at the bound.
    constexpr double bound = 9.2e18;
    // The bound lies below the int64_t maximum, so the casts and llround stay in range.
    if (fen >= bound)
        return static_cast<int64_t>(bound);
    if (fen <= -bound)
        return -static_cast<int64_t>(bound);
    return std::llround(fen);
}

bool FNPriceIsSane(int64_t fen) { return fen >= 0 && fen <= kFNMostPriceFen; }

std::optional<int64_t> FNFenTimes(int64_t fen, int64_t count)
{
    int64_t product = 0;
    // A count of 0 is allowed and gives 0.
    if (!FNPriceIsSane(fen) || count < 0 || __builtin_mul_overflow(fen, count, &product))
        return std::nullopt;
    return product;
}
