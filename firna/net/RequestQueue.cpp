#include "firna/net/RequestQueue.h"

#include "platform/core/Json.h"
#include "platform/core/JsonArrayText.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TextSplice.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <unordered_map>
#include <utility>

namespace {

struct TaggedReply {
    std::string key;
    std::string etag;
    RequestQueue::Kept kept;
};

std::vector<TaggedReply>& taggedReplies()
{
    static std::vector<TaggedReply> kept;
    return kept;
}

const TaggedReply* findTagged(const std::string& key)
{
    for (const auto& kept : taggedReplies())
        if (kept.key == key)
            return &kept;
    return nullptr;
}

// The GETs on their way to each address (by the key of its tagged replies), and those waiting
// for them to land before they go with the newest tag.
struct Waiting {
    net::HttpRequest request;
    RequestQueue::Landing landing;
};
struct GetFlight {
    size_t inFlight = 0;
    std::deque<Waiting> waiting;
};
std::unordered_map<std::string, GetFlight>& flights()
{
    static std::unordered_map<std::string, GetFlight> all;
    return all;
}

void landed(net::HttpClient& client, const std::string& key);

void sendNow(net::HttpClient& client, net::HttpRequest request, std::string key, RequestQueue::Landing landing)
{
    RequestQueue::Conditional conditional;
    conditional.key = std::move(key);
    if (const TaggedReply* kept = findTagged(conditional.key)) {
        request.headers.emplace_back("If-None-Match", kept->etag);
        // A list kept as its text can be brought up to date by a splice of that text.
        if (kept->kept.list)
            request.headers.emplace_back("A-IM", net::kSpliceManipulation);
        conditional.etag = kept->etag;
        conditional.kept = kept->kept;
    }
    ++flights()[conditional.key].inFlight;
    client.send(std::move(request), [&client, landing = std::move(landing), conditional = std::move(conditional)](net::HttpResult result) {
        landing(std::move(result), conditional);
        landed(client, conditional.key);
    });
}

void landed(net::HttpClient& client, const std::string& key)
{
    auto found = flights().find(key);
    if (found == flights().end())
        return;
    GetFlight& flight = found->second;
    if (flight.inFlight > 0)
        --flight.inFlight;
    if (flight.inFlight > 0)
        return;
    if (flight.waiting.empty()) {
        flights().erase(found);
        return;
    }
    Waiting next = std::move(flight.waiting.front());
    flight.waiting.pop_front();
    sendNow(client, std::move(next.request), key, std::move(next.landing));
}

}

std::string RequestQueue::keyOf(const std::string& url, const std::string& token)
{
    return token + '\n' + url;
}

void RequestQueue::get(net::HttpClient& client, net::HttpRequest request, std::string key, Landing landing)
{
    // Its tag may be about to change: the GET still on its way to the same address brings the
    // newer one, which this request then carries.
    auto& flight = flights()[key];
    if (flight.inFlight > 0 && findTagged(key)) {
        flight.waiting.push_back({ std::move(request), std::move(landing) });
        return;
    }
    sendNow(client, std::move(request), std::move(key), std::move(landing));
}

void RequestQueue::cancelWaiting(const net::HttpResult& cancelled)
{
    std::vector<Landing> waiting;
    for (auto& [key, flight] : flights()) {
        for (auto& one : flight.waiting)
            waiting.push_back(std::move(one.landing));
        flight.waiting.clear();
    }
    for (auto& landing : waiting)
        core::RunLoop::main().post([landing = std::move(landing), cancelled] { landing(cancelled, Conditional()); });
}

void RequestQueue::keep(const std::string& key, std::string etag, Kept kept)
{
    forget(key);
    auto& all = taggedReplies();
    if (all.size() >= kTaggedRepliesKept)
        all.erase(all.begin()); // the oldest
    all.push_back({ key, std::move(etag), std::move(kept) });
}

void RequestQueue::forget(const std::string& key)
{
    std::erase_if(taggedReplies(), [&](const TaggedReply& kept) { return kept.key == key; });
}

void RequestQueue::forgetAll()
{
    taggedReplies().clear();
}
