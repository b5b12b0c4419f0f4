#pragma once

#include "platform/core/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core {
class JsonArrayText;
}

namespace net {
class HttpClient;
struct HttpRequest;
struct HttpResult;
}

// The queue of the GETs and the replies they keep. The last few tagged replies (ETag) are kept,
// decoded and normalised, by address and sign-in token: asked for again, a GET carries the tag
// (If-None-Match; A-IM for a list kept as text, which a splice can bring up to date), and what
// the answer means is the sender's to handle (a 304 hands the kept reply). A GET to an address
// whose reply is kept while another GET to it is on its way waits for that one to land, and then
// goes with the newer tag: one GET to an address at a time. Main thread only.
class RequestQueue {
public:
    struct Kept {
        std::shared_ptr<const core::Json> reply;
        std::shared_ptr<const core::JsonArrayText> list; // its `data` kept as text, if asked for so
    };
    // What a GET sent with a tag knows: where its reply is kept and the copy it was sent for.
    struct Conditional {
        std::string key; // "" for a request that keeps nothing
        std::string etag; // the tag the request carried
        Kept kept;
    };
    // The transfer's end, run on the main loop; for a GET that waited and was cancelled with no
    // Conditional.
    using Landing = std::function<void(net::HttpResult result, const Conditional& conditional)>;

    // The key of an address's kept reply under a sign-in token.
    static std::string keyOf(const std::string& url, const std::string& token);
    // Sends the GET on `client` (or queues it behind the one on its way to the same key).
    static void get(net::HttpClient& client, net::HttpRequest request, std::string key, Landing landing);
    // Ends the GETs still waiting to go: each lands with `cancelled` on a later turn of the main loop.
    static void cancelWaiting(const net::HttpResult& cancelled);

    // The reply kept under `key` with its tag, replacing the one there; the oldest goes past a few.
    static void keep(const std::string& key, std::string etag, Kept kept);
    static void forget(const std::string& key);
    static void forgetAll();

    static constexpr size_t kTaggedRepliesKept = 4;
};
