#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace im {

// Start-up options of the messaging service.
struct SDKConfig {
    // 0 none, 1 debug, 2 info, 3 warning, 4 error.
    int logLevel = 3;
};

// Events of the messaging service's connection. Every handler is optional.
class SDKListener {
public:
    virtual ~SDKListener() = default;
    virtual void onConnectSuccess() { }
    virtual void onKickedOffline() { }
    virtual void onUserSigExpired() { }
};

enum class LoginStatus { LoggedOut, LoggingIn, LoggedIn };

struct Error {
    int code = 0;
    std::string desc;
};

// Error codes of this stand-in.
inline constexpr int kErrorNotInitialised = 6013;
inline constexpr int kErrorInvalidParameters = 6017;
inline constexpr int kErrorUserSigRejected = 70001;
inline constexpr int kErrorUserSigExpired = 70003;
inline constexpr int kErrorInjected = 9999;

// Stand-in for the cloud instant-messaging service: start-up, listeners, login and logout.
// Results arrive on the main run loop, as the service delivers them.
//
// When it knows the application's secret key (setting FIRNA_IM_SECRET_KEY) the service checks a
// login's user signature as the real service does: the signed document must name the user id and
// the application id, carry a valid HMAC-SHA256 and not have expired by the clock.
class IMManager : public std::enable_shared_from_this<IMManager> {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const Error&)>;

    static IMManager& shared();
    // Replaces the process-wide instance (tests); nullptr puts a fresh one in place.
    static void install(std::shared_ptr<IMManager> instance);

    bool initSDK(uint32_t sdkAppID, const SDKConfig& config);
    void unInitSDK();
    void addListener(std::weak_ptr<SDKListener> listener);
    void removeListener(const std::shared_ptr<SDKListener>& listener);

    void login(const std::string& userID, const std::string& userSig, Success succ, Failure fail);
    void logout(Success succ, Failure fail);

    // The signed-in user's own profile at the service (nickname and picture address).
    void setSelfInfo(const std::string& nickName, const std::string& faceURL, Success succ, Failure fail);
    const std::string& selfNickName() const { return m_selfNickName; }
    const std::string& selfFaceURL() const { return m_selfFaceURL; }

    // Leaves a group, or dismisses one the user owns; both need a login. What was asked is kept
    // ("quit GROUP", "dismiss GROUP") for tests and the runner.
    void quitGroup(const std::string& groupID, Success succ, Failure fail);
    void dismissGroup(const std::string& groupID, Success succ, Failure fail);
    const std::vector<std::string>& groupRequests() const { return m_groupRequests; }

    LoginStatus getLoginStatus() const { return m_loginStatus; }
    std::string getLoginUser() const { return m_loginStatus == LoginStatus::LoggedIn ? m_loginUser : std::string(); }

    // What it was told.
    bool isInitialised() const { return m_initialised; }
    uint32_t sdkAppID() const { return m_sdkAppID; }
    const SDKConfig& config() const { return m_config; }
    size_t listenerCount() const;
    bool hasListener(const SDKListener* listener) const;
    int initCount() const { return m_initCount; }
    int logoutCount() const { return m_logoutCount; }

    // Injection (tests, the runner): the next login fails with this error; events to listeners.
    void failNextLogin(Error error);
    void simulateKickedOffline();
    void simulateUserSigExpired();

    // The secret key used to check signatures; defaults to the setting. Empty: signatures are
    // only required to be non-empty.
    void setSecretKeyForVerification(std::string key) { m_secretKey = std::move(key); m_secretKeySet = true; }

private:
    std::string secretKey() const;
    bool verifyUserSig(const std::string& userID, const std::string& userSig, Error& error) const;
    void forEachListener(const std::function<void(SDKListener&)>& call);

    bool m_initialised = false;
    uint32_t m_sdkAppID = 0;
    SDKConfig m_config;
    int m_initCount = 0;
    int m_logoutCount = 0;
    std::vector<std::weak_ptr<SDKListener>> m_listeners;
    std::vector<std::string> m_groupRequests;
    void groupCall(const std::string& what, const std::string& groupID, Success succ, Failure fail);
    LoginStatus m_loginStatus = LoginStatus::LoggedOut;
    std::string m_loginUser;
    bool m_failNext = false;
    Error m_nextError;
    std::string m_secretKey;
    bool m_secretKeySet = false;
    std::string m_selfNickName;
    std::string m_selfFaceURL;
};

}
