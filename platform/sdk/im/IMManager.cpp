/*
 * Handles start-up, connection listeners, login with its signature check, logout and the signed-in
 * user's own profile for the messaging service. A process-wide instance sits in a slot that
 * install() can replace. initSDK() has to come before login(), and the application id it stores is
 * the one a signature must name. login() decides the outcome during the call and moves to
 * LoggingIn, then a task on the main run loop completes the login and reports it. Group and
 * message calls rely on the login status and user set here.
 */
#include "platform/sdk/im/IMManager.h"

#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace im {

namespace {

    // Returns a reference to the pointer itself, so install() can swap the instance that shared()
    // hands out. The static is built on first use, which avoids depending on the order in which
    // other statics start.
    std::shared_ptr<IMManager>& slot()
    {
        static std::shared_ptr<IMManager> instance = std::make_shared<IMManager>();
        return instance;
    }

    // Standard Base64 text back to bytes; false for anything that is not Base64.
    bool base64Decode(const std::string& text, std::string& out)
    {
        // Base64 comes in groups of four characters. The check also makes the look at the last two
        // characters below valid.
        if (text.empty() || text.size() % 4 != 0)
            return false;
        std::string bytes(text.size() / 4 * 3, '\0');
        int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        if (n < 0)
            return false;
        // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here. "TWE="
        // gives n = 3 and padding 1, which leaves the two bytes "Ma".
        size_t padding = 0;
        if (text.back() == '=')
            padding = text[text.size() - 2] == '=' ? 2 : 1;
        bytes.resize(static_cast<size_t>(n) - padding);
        out = std::move(bytes);
        return true;
    }

    // A zlib stream back to its bytes, refusing anything larger than `limit`.
    bool inflateAll(const std::string& in, std::string& out, size_t limit)
    {
        z_stream stream {};
        if (inflateInit(&stream) != Z_OK)
            return false;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = static_cast<uInt>(in.size());
        std::string result;
        char buffer[4096];
        int status = Z_OK;
        // Inflates in 4096-byte pieces until the stream ends. A truncated stream stops making
        // progress, inflate() then returns an error status and the loop ends.
        while (status == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                break;
            result.append(buffer, sizeof buffer - stream.avail_out);
            // Checked after each piece, so memory use stays within the limit plus one buffer
            // however far the input expands. A result of exactly `limit` bytes passes. Z_MEM_ERROR
            // serves only as a status other than Z_STREAM_END.
            if (result.size() > limit) {
                status = Z_MEM_ERROR;
                break;
            }
        }
        // Runs on success and failure alike, since inflateInit() succeeded and its state has to be
        // released. `out` is written only once the stream has ended properly.
        inflateEnd(&stream);
        if (status != Z_STREAM_END)
            return false;
        out = std::move(result);
        return true;
    }

}

IMManager& IMManager::shared()
{
    return *slot();
}

void IMManager::install(std::shared_ptr<IMManager> instance)
{
    // References taken from shared() earlier stay valid only while something else still owns the
    // old instance.
    slot() = instance ? std::move(instance) : std::make_shared<IMManager>();
}

bool IMManager::initSDK(uint32_t sdkAppID, const SDKConfig& config)
{
    // May be called again: the later id and config replace the earlier ones, and the login state
    // is left alone.
    m_initialised = true;
    m_sdkAppID = sdkAppID;
    m_config = config;
    ++m_initCount;
    core::log("[IM] initSDK sdkAppID %u logLevel %d", sdkAppID, config.logLevel);
    return true;
}

void IMManager::unInitSDK()
{
    // Listeners, counters, application id and config survive. A login still waiting on the run
    // loop finds LoggedOut and does not sign the user in.
    m_initialised = false;
    m_loginStatus = LoginStatus::LoggedOut;
    m_loginUser.clear();
    m_selfNickName.clear();
    m_selfFaceURL.clear();
}

void IMManager::addListener(std::weak_ptr<SDKListener> listener)
{
    auto strong = listener.lock();
    // A listener that is already gone or already registered is ignored, so an event reaches each
    // live listener once.
    if (!strong || hasListener(strong.get()))
        return;
    m_listeners.push_back(std::move(listener));
    core::logLine("[IM] addListener");
}

void IMManager::removeListener(const std::shared_ptr<SDKListener>& listener)
{
    // Also drops entries whose listener has expired. A null argument therefore removes just those,
    // because `strong` is non-null whenever the comparison runs.
    std::erase_if(m_listeners, [&](const std::weak_ptr<SDKListener>& entry) {
        auto strong = entry.lock();
        return !strong || strong == listener;
    });
}

size_t IMManager::listenerCount() const
{
    // Expired entries stay in the list until removeListener() runs, so the vector's size would
    // count too many.
    return static_cast<size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
        [](const std::weak_ptr<SDKListener>& entry) { return !entry.expired(); }));
}

bool IMManager::hasListener(const SDKListener* listener) const
{
    for (auto& entry : m_listeners)
        if (auto strong = entry.lock(); strong && strong.get() == listener)
            return true;
    return false;
}

namespace {
    core::Configured<core::TextSource>& secretKeySource()
    {
        static core::Configured<core::TextSource> source;
        return source;
    }
}

void IMManager::setSecretKeySource(core::TextSource key)
{
    secretKeySource().set(std::move(key));
}

std::string IMManager::secretKey() const
{
    // The flag, not an empty string, tells whether this instance was given a key, so an instance
    // can be given an empty key that overrides the source.
    return m_secretKeySet ? m_secretKey : core::read(secretKeySource().get());
}

// Checks run from cheap to specific: decoding, field types, user, application, HMAC, expiry. Each
// later stage replaces the general error with its own code. `error` is filled even when the result
// is true, so callers must go by the return value.
bool IMManager::verifyUserSig(const std::string& userID, const std::string& userSig, Error& error) const
{
    error = Error { kErrorUserSigRejected, "user signature rejected" };
    if (userSig.empty())
        return false;
    std::string key = secretKey();
    if (key.empty())
        return true;
    std::string text = userSig;
    // Signatures use a URL-friendly alphabet, so the standard Base64 characters are put back
    // first. "ab*-" becomes "ab+/", and the length does not change.
    for (char& c : text) {
        if (c == '*')
            c = '+';
        else if (c == '-')
            c = '/';
        else if (c == '_')
            c = '=';
    }
    std::string compressed, document;
    if (!base64Decode(text, compressed) || !inflateAll(compressed, document, 64 * 1024))
        return false;
    auto json = core::parseJson(document).value_or(core::Json());
    if (!json.is_object())
        return false;
    // A missing field yields a shared null value, which fails the type checks below just as a
    // field of the wrong type does. The references point into `json`, which must stay unchanged
    // while they are used.
    auto field = [&](const char* name) -> const nlohmann::json& {
        static const nlohmann::json null;
        auto it = json.find(name);
        return it == json.end() ? null : *it;
    };
    const auto& ver = field("TLS.ver");
    const auto& identifier = field("TLS.identifier");
    const auto& appid = field("TLS.sdkappid");
    const auto& expire = field("TLS.expire");
    const auto& time = field("TLS.time");
    const auto& sig = field("TLS.sig");
    if (!ver.is_string() || ver.get<std::string>() != "2.0" || !identifier.is_string() || !appid.is_number_integer()
        || !expire.is_number_integer() || !time.is_number_integer() || !sig.is_string())
        return false;
    if (identifier.get<std::string>() != userID) {
        error = Error { kErrorUserSigWrongUser, "user signature names another user" };
        return false;
    }
    if (appid.get<int64_t>() != static_cast<int64_t>(m_sdkAppID)) {
        error = Error { kErrorUserSigWrongApp, "user signature names another application" };
        return false;
    }
    // The HMAC covers exactly these lines, so their order, labels and trailing newlines must match
    // what the signer hashed. `userID` can stand for the identifier because the two were found
    // equal above.
    std::string content = "TLS.identifier:" + userID + "\n" + "TLS.sdkappid:" + std::to_string(appid.get<int64_t>()) + "\n"
        + "TLS.time:" + std::to_string(time.get<int64_t>()) + "\n" + "TLS.expire:" + std::to_string(expire.get<int64_t>()) + "\n";
    if (core::hmacSha256Base64(key, content) != sig.get<std::string>()) {
        error = Error { kErrorUserSigBadHMAC, "user signature does not verify" };
        return false;
    }
    // Expiry comes after the HMAC, so an altered lifetime is reported as a bad HMAC. With time
    // 1000 and expire 600, a clock of 1600.9 is floored to 1600 and accepted, while 1601 is
    // rejected.
    auto now = static_cast<int64_t>(std::floor(core::Clock::shared().now()));
    if (now > time.get<int64_t>() + expire.get<int64_t>()) {
        error = Error { kErrorUserSigExpired, "user signature expired" };
        return false;
    }
    return true;
}

void IMManager::login(const std::string& userID, const std::string& userSig, Success succ, Failure fail)
{
    Error error;
    bool ok = true;
    // The first failing test wins. An injected failure is used up only when the SDK is initialised
    // and the user id is not empty, and it takes precedence over the signature check.
    if (!m_initialised) {
        ok = false;
        error = Error { kErrorNotInitialised, "sdk not initialised" };
    } else if (userID.empty()) {
        ok = false;
        error = Error { kErrorInvalidParameters, "user id is empty" };
    } else if (auto injected = m_failures.find(Operation::Login); injected != m_failures.end()) {
        ok = false;
        error = injected->second;
        m_failures.erase(injected);
    } else {
        ok = verifyUserSig(userID, userSig, error);
    }
    core::log("[IM] login user %s: %s", userID.c_str(), ok ? "ok" : error.desc.c_str());
    // A failed login leaves an existing login as it was.
    if (ok) {
        m_loginStatus = LoginStatus::LoggingIn;
        m_loginUser = userID;
    }
    // The task holds the manager weakly and still reports if it has gone. Comparing the user
    // matters when login("a") is followed by login("b") before the loop turns: the first task
    // finds "b" and leaves the status to the second. `succ` runs in either case.
    core::RunLoop::main().post([weak = weak_from_this(), ok, error, userID, succ = std::move(succ), fail = std::move(fail)]() {
        auto self = weak.lock();
        if (ok) {
            // A logout in between wins.
            if (self && self->m_loginStatus == LoginStatus::LoggingIn && self->m_loginUser == userID)
                self->m_loginStatus = LoginStatus::LoggedIn;
            if (succ)
                succ();
        } else if (fail) {
            fail(error);
        }
    });
}

void IMManager::logout(Success succ, Failure fail)
{
    (void)fail;
    // The state is cleared during the call, so a login still pending on the loop cannot complete.
    // Logging out when nobody is signed in also succeeds and is counted.
    m_loginStatus = LoginStatus::LoggedOut;
    m_loginUser.clear();
    m_selfNickName.clear();
    m_selfFaceURL.clear();
    ++m_logoutCount;
    core::logLine("[IM] logout");
    core::RunLoop::main().post([succ = std::move(succ)]() {
        if (succ)
            succ();
    });
}

void IMManager::setSelfInfo(const std::string& nickName, const std::string& faceURL, Success succ, Failure fail)
{
    // Decided at the time of the call, and LoggingIn is not enough. A logout before the loop turns
    // does not change the result reported.
    bool ok = m_loginStatus == LoginStatus::LoggedIn;
    if (ok) {
        m_selfNickName = nickName;
        m_selfFaceURL = faceURL;
    }
    core::RunLoop::main().post([ok, succ = std::move(succ), fail = std::move(fail)]() {
        if (ok) {
            if (succ)
                succ();
        } else if (fail) {
            fail(Error { kErrorNotInitialised, "not logged in" });
        }
    });
}

void IMManager::failNextLogin(Error error) { failNext(Operation::Login, std::move(error)); }

void IMManager::forEachListener(const std::function<void(SDKListener&)>& call)
{
    // Walks a copy, so a handler may add or remove listeners without invalidating the iteration.
    auto listeners = m_listeners;
    for (auto& entry : listeners)
        if (auto strong = entry.lock())
            call(*strong);
}

void IMManager::simulateKickedOffline()
{
    // The state changes before the handlers run, so a handler that asks for the login status sees
    // LoggedOut. Unlike results, these events are raised within the call.
    m_loginStatus = LoginStatus::LoggedOut;
    m_loginUser.clear();
    forEachListener([](SDKListener& l) { l.onKickedOffline(); });
}

void IMManager::simulateUserSigExpired()
{
    m_loginStatus = LoginStatus::LoggedOut;
    m_loginUser.clear();
    forEachListener([](SDKListener& l) { l.onUserSigExpired(); });
}

}
