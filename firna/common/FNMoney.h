#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Amounts are whole fen (0.01 yuan) everywhere; these turn them into the texts the screens show,
// by integer arithmetic (no amount passes through binary floating point). A negative amount
// shows its sign before the digits ("-12.30").

// "19.99".
std::string FNPriceFieldText(int64_t fen);
// "¥19.99".
std::string FNPriceText(int64_t fen);
// "¥ 19.99": the totals of a booking.
std::string FNSpacedPriceText(int64_t fen);
// "19.99元".
std::string FNYuanText(int64_t fen);
// "+19.99" / "-19.99" (zero has no sign): a line of an account's history.
std::string FNSignedPriceText(int64_t fen);

// The whole fen of a typed yuan amount: a plain decimal above 0 with at most two places
// ("19.99" → 1999, "0.5" and ".5" → 50, "12" → 1200); nothing for anything else ("", "abc", "12.345",
// "0", "-1", "1e3", " 5").
std::optional<int64_t> FNFenFromYuanText(const std::string& text);
// Whether a money field may hold `text` while it is typed: empty, or a yuan amount without a
// leading zero ("0" alone before the point) and with at most two places ("12", "0.5", "12.",
// ".5"; not "050", "00", "1.234", "1.2.3", "-1").
bool FNIsMoneyTyping(const std::string& text);
// The whole fen of an amount the server sends in fen as a JSON number (19950 or 19950.0): rounded
// to the nearest fen once, when it is read.
int64_t FNFenFromNumber(double fen);

// The most one price may be: 10,000,000 yuan. A course priced above it (or below zero) is
// refused for ordering with kFNBadPriceText.
inline constexpr int64_t kFNMostPriceFen = 1'000'000'000;
inline constexpr const char* kFNBadPriceText = "价格有误";
bool FNPriceIsSane(int64_t fen);
// `fen` × `count` when the price is sane, the count not negative and the product fits; nothing
// otherwise. Every amount that is multiplied goes through here.
std::optional<int64_t> FNFenTimes(int64_t fen, int64_t count);
