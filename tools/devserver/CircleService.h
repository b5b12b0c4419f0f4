#pragma once

#include <memory>
#include <string>

namespace devserver {

class DevServer;

// The demo server's circle of posts, behind the feed requests under /app/: "circle/find" (POST
// {`page` from 1, `size`, `data.type`}: type 1 the newest posts first, type 2 the most liked first,
// ties newest first) and "circle/love" (GET `id`: flips the demo user's like of that post and its
// count; an unknown or missing id is refused with status 500 and a message).
//
// Start state: a document {"posts": [post...]} in the order they were published, oldest first;
// each post is an object with a text or number `id` (unique), `type` "1" or "2", `title`,
// `cover`, `userName`, `userUrl`, `userUid`, `thumbs` (likes) and `love` (2 when the demo user
// likes it, 1 otherwise).
class CircleService {
public:
    // Nullptr (and `error` set) when the document is not as above.
    static std::shared_ptr<CircleService> create(const std::string& document, std::string* error = nullptr);
    void install(DevServer& server);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
