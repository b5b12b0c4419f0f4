#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include "platform/core/ModelMapping.h"

#include <cstdio>
#include <limits>

FN_MODEL_DEFINE(FNUserServiceDateTimesVOModel, startTime, endTime)
FN_MODEL_DEFINE(FNUserServiceVOSModel, name)
FN_MODEL_DEFINE(FNUserServiceInfoModel, itemId, userUid, snowResortsId, url, roleType, maxNumber, title, price, type, endTime, createTime,
    dateTimesVOList, listVOS, startTime, status, content)
FN_MODEL_DEFINE(FNUserServiceListModel, pages, size, list)

std::string FNPriceText(int64_t fen)
{
    return "¥" + FNPriceFieldText(fen);
}

std::string FNPriceFieldText(int64_t fen)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(fen) / 100.0);
    return text;
}

std::optional<int64_t> FNFenFromYuanText(const std::string& text)
{
    int64_t yuan = 0;
    size_t i = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        if (yuan > (std::numeric_limits<int64_t>::max() / 100 - 9) / 10)
            return std::nullopt;
        yuan = yuan * 10 + (text[i] - '0');
    }
    int64_t fen = 0;
    size_t places = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places)
            fen = fen * 10 + (text[i] - '0');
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
