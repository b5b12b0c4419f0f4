/*
 * Reads the fields of a reply and combines the transfer flag with `status` to decide between
 * success and a text to show.
 */
#include "firna/net/NetResponseEnvelope.h"

#include "firna/net/FNRequestErrorModel.h"

#include <nlohmann/json.hpp>

int64_t NetResponseEnvelope::statusOf(const core::Json& reply)
{
    return core::integer(reply, "status");
}

std::string NetResponseEnvelope::msgOf(const core::Json& reply)
{
    return core::textAt(reply, "msg");
}

const core::Json& NetResponseEnvelope::dataOf(const core::Json& reply)
{
    return core::member(reply, "data");
}

bool NetResponseEnvelope::isSuccess(bool success, const core::Json& reply)
{
    return success && statusOf(reply) == 200;
}

std::optional<std::string> NetResponseEnvelope::failureMessage(bool success, const core::Json& reply)
{
    // The flag is tested first, so a failed transfer whose body holds status 200 still yields a
    // failure text.
    if (!success)
        return FNRequestErrorModel::failureText(reply);
    if (statusOf(reply) != 200)
        return msgOf(reply);
    return std::nullopt;
}
