#include "firna/net/ReplyDecoding.h"

#include "platform/core/JsonArrayText.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

std::optional<ReplyDecoding::Decoded> ReplyDecoding::decode(std::string& body, bool listAsText, bool normalise,
    size_t maxDepth, const core::JsonArrayText* keptList, size_t same)
{
    Decoded decoded;
    bool blank = body.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!blank) {
        std::optional<core::Json> parsed;
        if (listAsText) {
            // The list stays the text it came in: its elements are decoded as they are read. The
            // list kept of this address spares checking again what the new one starts with.
            if (auto kept = core::parseJsonKeepingArray(std::move(body), "data", maxDepth, keptList, same)) {
                parsed = std::move(kept->value);
                decoded.list = std::move(kept->array);
            }
        } else {
            parsed = core::parseJson(body, maxDepth);
        }
        if (!parsed) {
            core::logLine("reply is not JSON");
            return std::nullopt;
        }
        decoded.reply = std::move(*parsed);
    }
    if (normalise)
        decoded.reply = normalised(std::move(decoded.reply));
    return decoded;
}

// Revises every number in place (core::normaliseNumbers on each scalar that changes), so that a
// large reply is not copied.
void ReplyDecoding::normaliseInPlace(core::Json& value)
{
    switch (value.type()) {
    case core::Json::value_t::object:
    case core::Json::value_t::array:
        for (auto& element : value)
            normaliseInPlace(element);
        break;
    case core::Json::value_t::number_float:
    case core::Json::value_t::boolean:
        value = core::normaliseNumbers(value);
        break;
    default:
        break; // integers keep every digit; texts and nulls stay
    }
}

core::Json ReplyDecoding::normalised(core::Json reply)
{
    if (!(reply.is_object() || reply.is_array() || reply.is_number() || reply.is_boolean()))
        return core::Json();
    normaliseInPlace(reply);
    return reply;
}
