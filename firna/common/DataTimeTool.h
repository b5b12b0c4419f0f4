#pragma once

#include "platform/core/Calendar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Date texts and moments. Patterns are date patterns (core/DateFormatter.h: "yyyy-MM-dd",
// "yyyy-MM-dd HH:mm:ss", "yyyy年M月d号" ...). Unless said otherwise, texts are read and written in
// the phone's time zone with the Gregorian calendar (weeks start on Sunday), and "now" comes from
// core::Clock. Moments are seconds since 1970. Stateless.
//
// "—" (U+2014) stands for a missing time; "" is the absent result of an unreadable text.
class DataTimeTool {
public:
    static std::optional<double> dateFromString(std::string_view text, std::string_view dateFormat);
    static std::string stringFromDate(double date, std::string_view dateFormat);
    // The text read with the pattern, moved by `seconds`, written with the same pattern; "" when
    // unreadable.
    static std::string dateByAddingTimeInterval(double seconds, std::string_view dataTime, std::string_view dateFormat);

    static core::DateComponents getDateComponents(double date);
    static core::DateComponents getCurrentDateComponents();
    static int getCurrentYear();
    static int getCurrentQuarter();
    static int getCurrentMonth();
    static int getCurrentWeek();
    static int getCurrentDay();
    // Now in milliseconds since 1970, "%.0f".
    static std::string gs_getCurrentTimeStringToMilliSecond();

    // 52 or 53: the week of 31 December, or 52 when that day already is in week 1 of the next year.
    static int getWeek_AccordingToYear(int64_t year);
    // "第%ld周(%@-%@)": the week with its Monday and Sunday as "yyyy年M月d号".
    static std::string getWeekRangeDate_Year(int64_t year, int64_t week);

    // A UTC text "yyyy-MM-dd'T'HH:mm:ss.SSSZ" written with `format` in the phone's zone; "" when
    // unreadable.
    static std::string worldTimeConverWithFormat(std::string_view format, std::string_view timeString);
    // Whole seconds from start to end ("yyyy-MM-dd HH:mm:ss"), truncated toward zero; 0 when either
    // is unreadable.
    static int64_t getTimeIntervalWithStart(std::string_view start, std::string_view end);
    // False only when the start is later than the end (read with `format`, "yyyy-MM-dd" when absent
    // or empty); texts that do not read compare as equal.
    static bool dateIsDescWithStart(std::string_view start, std::string_view end, std::optional<std::string_view> format = std::nullopt);

    // A server time re-formatted into `dateFormat`: "—" for an absent text or "—", "0" for "0";
    // an offset after "+" and a fraction after "." are dropped, "T" becomes a space; read with
    // `oldDateFormat` or the pattern getFormat guesses. "" when unreadable.
    static std::string getDataTime(std::optional<std::string_view> dataTime, std::string_view dateFormat,
        std::optional<std::string_view> oldDateFormat);
    static std::string getDataTime(std::optional<std::string_view> dataTime, std::string_view dateFormat);
    // The pattern of a date text by its counts of "-" and ":".
    static std::string getFormat(std::string_view dateString);
    static int getNumberOfCharactersInString(std::string_view text, char c);
    // The millisecond timestamp between the first "(" and the next ")" written with `dateFormat`;
    // "—" for an absent or empty text; no "(" counts as 0; a "(" without ")" reads to the end.
    static std::string interceptTimeStampFromStr(std::optional<std::string_view> text, std::string_view dateFormat);
    static int getDaysInMonthWithDate(double date);
};
