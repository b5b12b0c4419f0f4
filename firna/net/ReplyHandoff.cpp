#include "firna/net/ReplyHandoff.h"

#include "platform/core/JsonArrayText.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

// The reply a handler is running for (main thread): what take may move out.
core::Json* g_handedReply = nullptr;
// The reply a handler is running for when the layer keeps it (a tagged reply): what share hands
// out without a copy.
std::shared_ptr<const core::Json> g_sharedReply;
const core::Json* g_sharedHanded = nullptr;
// The list kept as text of the reply a handler is running for (a request sent with listAsText).
std::shared_ptr<const core::JsonArrayText> g_handedList;
const core::Json* g_listHanded = nullptr;

// The list kept as text goes with the reply it was taken from, for listOf.
template <typename Handle>
void withList(const core::Json& value, std::shared_ptr<const core::JsonArrayText> list, Handle handle)
{
    auto outerList = std::exchange(g_handedList, std::move(list));
    const core::Json* outerListHanded = std::exchange(g_listHanded, &value);
    handle();
    g_handedList = std::move(outerList);
    g_listHanded = outerListHanded;
}

}

void ReplyHandoff::give(const NetResponseHandle& handle, bool success, core::Json value, std::shared_ptr<const core::JsonArrayText> list)
{
    if (!handle)
        return;
    withList(value, std::move(list), [&] {
        core::Json* outer = std::exchange(g_handedReply, &value);
        handle(success, value);
        g_handedReply = outer;
    });
}

void ReplyHandoff::giveShared(const NetResponseHandle& handle, std::shared_ptr<const core::Json> shared,
    std::shared_ptr<const core::JsonArrayText> list)
{
    if (!handle)
        return;
    withList(*shared, std::move(list), [&] {
        core::Json* outer = std::exchange(g_handedReply, nullptr);
        auto outerShared = std::exchange(g_sharedReply, shared);
        const core::Json* outerHanded = std::exchange(g_sharedHanded, shared.get());
        handle(true, *shared);
        g_handedReply = outer;
        g_sharedReply = std::move(outerShared);
        g_sharedHanded = outerHanded;
    });
}

core::Json ReplyHandoff::take(const core::Json& reply)
{
    if (g_handedReply && &reply == g_handedReply)
        return std::move(*g_handedReply);
    return reply;
}

std::shared_ptr<const core::Json> ReplyHandoff::share(const core::Json& reply)
{
    if (g_sharedReply && &reply == g_sharedHanded)
        return g_sharedReply;
    return std::make_shared<const core::Json>(take(reply));
}

std::shared_ptr<const core::JsonArrayText> ReplyHandoff::listOf(const core::Json& reply)
{
    return &reply == g_listHanded ? g_handedList : nullptr;
}
