#pragma once

#include "tools/devserver/DevServer.h"

#include <memory>
#include <string>

namespace devserver {

// Who may use the demo server's app API: a request under /app/ passes only with a token this
// server issued at sign-in, in its Authorization header as the app sends it (the token as it
// stands); the sign-in, registration and code requests (/app/login/...) need none. Any other
// request there gets the app server's not-signed-in answer ({"status":403,...}) and reaches no
// service, so nothing it asks for is done or kept. Paths outside /app/ (uploads, pictures, tiles)
// are not the gate's.
//
// The token is the demo user's, made from a key: a key kept in the data folder gives the same
// token across restarts, so an app that signed in stays signed in; without one the key is new
// each run and only this run's sign-ins pass.
class SignInGate : public std::enable_shared_from_this<SignInGate> {
public:
    // `key` empty: a random key of this run.
    static std::shared_ptr<SignInGate> create(std::string userUid, std::string key = {});
    // The key in `file`, made there (readable by its owner only) when there is none yet; "" with
    // `problem` set when it can be neither read nor made.
    static std::string keptKey(const std::string& file, std::string* problem = nullptr);

    // What the sign-in answers hand out.
    const std::string& token() const { return m_token; }
    bool admits(const RecordedRequest& request) const;
    // The sign-in request answers with the token; the gate stands before every rule.
    void install(DevServer& server);

private:
    std::string m_userUid;
    std::string m_token;
};

}
