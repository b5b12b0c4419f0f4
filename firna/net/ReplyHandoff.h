#pragma once

#include "firna/net/ApiRequest.h"
#include "platform/core/Json.h"

#include <memory>

namespace core {
class JsonArrayText;
}

// The handing of a reply to its handler, on the main loop. While the handler runs, the reply it
// was handed is known: take() moves it out (it is dropped after the handler), share() shares a
// reply the layer keeps without a copy, and listOf() gives the `data` list it came with as text.
class ReplyHandoff {
public:
    // Runs `handle` with the reply, which take() may move out; `list` goes with it for listOf().
    static void give(const NetResponseHandle& handle, bool success, core::Json reply,
        std::shared_ptr<const core::JsonArrayText> list = nullptr);
    // Runs `handle` with a reply the layer keeps, which share() hands out and take() copies.
    static void giveShared(const NetResponseHandle& handle, std::shared_ptr<const core::Json> reply,
        std::shared_ptr<const core::JsonArrayText> list = nullptr);

    // In a handler: the reply it was handed, moved out when it may be; any other value is copied.
    static core::Json take(const core::Json& reply);
    // In a handler: the reply it was handed, shared when the layer keeps it, else moved out.
    static std::shared_ptr<const core::Json> share(const core::Json& reply);
    // In a handler: the list kept as text of the reply it was handed; null for any other.
    static std::shared_ptr<const core::JsonArrayText> listOf(const core::Json& reply);
};
