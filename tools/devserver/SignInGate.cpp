#include "tools/devserver/SignInGate.h"

#include "platform/core/Crypto.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/Replies.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <openssl/crypto.h>

namespace devserver {

namespace {

    // The requests a user makes before having a token: signing in (and registering, which signs
    // in) and asking for a code.
    constexpr std::array<const ApiRoute*, 3> kOpenRoutes { &api_routes::loginOauthLogin, &api_routes::loginGetCode, &api_routes::loginCode };

    bool sameToken(const std::string& a, const std::string& b)
    {
        return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
    }

}

std::shared_ptr<SignInGate> SignInGate::create(std::string userUid, std::string key)
{
    if (key.empty())
        key = core::randomToken(32);
    auto gate = std::shared_ptr<SignInGate>(new SignInGate());
    gate->m_userUid = std::move(userUid);
    gate->m_token = core::hexText(core::hmacSha256(key, "demo sign-in " + gate->m_userUid));
    return gate;
}

std::string SignInGate::keptKey(const std::string& file, std::string* problem)
{
    if (auto kept = storage::readWholeFile(file, 4096)) {
        std::string key = *kept;
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
            key.pop_back();
        if (key.size() >= 32)
            return key;
    }
    std::string key = core::randomToken(32);
    int error = 0;
    if (key.empty() || !storage::writeFileAtomically(file, key + "\n", 0600, &error)) {
        if (problem)
            *problem = key.empty() ? "no random bytes" : std::strerror(error ? error : EIO);
        return {};
    }
    return key;
}

bool SignInGate::admits(const RecordedRequest& request) const
{
    const std::string path = collapseSlashes(request.path);
    if (path.rfind(api::kRoot, 0) != 0)
        return true;
    for (const ApiRoute* open : kOpenRoutes)
        if (path == open->routed())
            return true;
    return request.hasHeader("Authorization") && sameToken(request.header("Authorization"), m_token);
}

void SignInGate::install(DevServer& server)
{
    // The demo takes any phone number and code: the answer is the demo user's token.
    server.reply(api_routes::loginOauthLogin, answer(200, m_token));
    server.setGate([self = shared_from_this()](const RecordedRequest& request) -> std::optional<Reply> {
        if (self->admits(request))
            return std::nullopt;
        return answer(403, "登录信息失效，请重新登录");
    });
}

// The app API answers only the demo user signed in here: the token the demo sign-in hands out,
// made from a key kept in the data folder beside the app's own sign-in, so an app that signed in
// stays signed in across restarts.
DemoModule signInModule()
{
    DemoModule module;
    module.name = "sign-in";
    module.make = [](DemoModuleContext& demo) -> std::optional<std::string> {
        std::string key;
        if (const std::string& dataDir = demo.options().dataDir; !dataDir.empty()) {
            std::string problem;
            key = SignInGate::keptKey(dataDir + "/demo-server.key", &problem);
            if (key.empty())
                demo.note("warning: the demo sign-in key cannot be kept in " + dataDir + " (" + problem + "); sign in again after a restart");
        }
        auto gate = SignInGate::create("10001", key);
        gate->install(demo.server());
        demo.made(gate);
        return std::nullopt;
    };
    return module;
}

}
