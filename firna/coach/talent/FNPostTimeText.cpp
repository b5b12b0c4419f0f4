/*
 * Chooses a post's time text by its mode.
 */
#include "firna/coach/talent/FNPostTimeText.h"

#include "firna/coach/talent/FNTalentServiceType.h"

std::optional<std::string> FNPostTimeText(int64_t typeTime, const std::string& start, const std::string& end)
{
    if (typeTime == FNPostTimeTypeSingle)
        return start;
    if (typeTime != FNPostTimeTypeRange)
        return std::nullopt;
    if (!start.empty() && !end.empty())
        return start + "-" + end;
    // With both empty this is "", still a value, unlike the nullopt above.
    return start.empty() ? end : start;
}
