#pragma once

#include <string>

namespace bench {

// Mixed text as people type it, `units` UTF-16 units long: letters, CJK and an emoji now and then.
inline std::string typedText(long units)
{
    std::string text;
    const std::string words[] = { "snow ", "雪很好，", "powder ", "😀" };
    for (long taken = 0, i = 0; taken < units; ++i) {
        const std::string& word = words[i % 4];
        text += word;
        taken += i % 4 == 1 ? 4 : i % 4 == 3 ? 2
                                             : static_cast<long>(word.size());
    }
    return text;
}

}
