#include "tools/devserver/CircleState.h"

namespace devserver {

void CircleService::State::rewrote(Part part)
{
    PartVersion& kept = parts[part];
    kept.wholeAt = kept.version.load() + 1;
    kept.version.store(kept.wholeAt);
    if (part == Comments)
        kept.listAt = comments.size();
    if (part == Viewed)
        openedSince.clear();
}

void CircleService::State::rewroteAll()
{
    for (Part part : { Posts, Comments, Viewed })
        rewrote(part);
}

// A part's document as kept (under `mutex`); the posts opened oldest first, as a list that
// grows at its end.
nlohmann::json CircleService::State::partDocument(Part part) const
{
    if (part == Posts)
        return { { "posts", posts }, { "followed", followed }, { "followTimes", followTimes }, { "followOrder", followOrder } };
    if (part == Comments)
        return { { "comments", comments }, { "nextCommentId", nextCommentId } };
    return { { "opened", std::vector<std::string>(viewed.rbegin(), viewed.rend()) } };
}

// What a growing part gained since version `since` (under `mutex`), each {"comments": comment}
// or {"opened": id}, oldest first; nullopt when it changed otherwise since then.
std::optional<std::vector<nlohmann::json>> CircleService::State::addedSince(Part part, uint64_t since, uint64_t& version) const
{
    const PartVersion& kept = parts[part];
    version = kept.version.load();
    if (since < kept.wholeAt || since > version)
        return std::nullopt;
    std::vector<nlohmann::json> added;
    for (uint64_t at = since - kept.wholeAt; at < version - kept.wholeAt; ++at) {
        if (part == Comments && kept.listAt + at < comments.size())
            added.push_back({ { "comments", comments[kept.listAt + at] } });
        else if (part == Viewed && at < openedSince.size())
            added.push_back({ { "opened", openedSince[at] } });
        else
            return std::nullopt;
    }
    return added;
}

}
