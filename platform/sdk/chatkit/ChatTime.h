#pragma once

#include "platform/core/TimeZone.h"

#include <string>

namespace chatkit {

// A time line goes before a message that comes this long or longer after the one before it.
inline constexpr double kTimeLineGap = 5 * 60;

// A message's time as the conversation shows it on its time line, against `now`: "08:05" today,
// "昨天 08:05" yesterday, "1月3日 08:05" earlier this year, "2025年1月3日 08:05" before that.
std::string messageTimeText(double moment, double now, const core::TimeZone& zone = core::TimeZone::local());

// The last message's time in a conversation row: "08:05" today, "昨天" yesterday, "1月3日" earlier
// this year, "2025/1/3" before that.
std::string conversationTimeText(double moment, double now, const core::TimeZone& zone = core::TimeZone::local());

}
