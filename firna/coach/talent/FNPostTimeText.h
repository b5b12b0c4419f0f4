#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a talent post shows for its time (`typeTime` is its FNPostTimeType): mode 1 the start;
// mode 2 "start-end", or whichever of the two is there; nothing for another mode (the lists'
// cells then show no time, the post details keep their label). The talent's own lists, the post
// details and the ski-assist lobby show it.
std::optional<std::string> FNPostTimeText(int64_t typeTime, const std::string& start, const std::string& end);
