/*
 * A new request starts with an empty parameter object, not null.
 */
#include "firna/net/NetRequestEnty.h"

#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

NetRequestEnty::NetRequestEnty()
    : params(std::make_shared<core::Json>(core::Json::object()))
{
}

NetRequestEnty::~NetRequestEnty() = default;
