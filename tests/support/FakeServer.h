#pragma once

#include "tools/devserver/DevServer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The recording fake of the app's servers, scripted as the loopback server is: a screen test
// writes the same replies (reply, replyOnce, respond, held replies released) and reads the same
// record of what arrived (method, path, query, headers, JSON body, multipart parts, stored
// objects), but nothing goes over a socket. start() hands the screens domain clients made on it
// (ApiClients); each request they make is taken by the request layer in place of being sent
// (NetRequestManager::take: offline, nothing arrives; its loading indicator shows as a sent one's
// does), recorded in its form on the wire (RequestForms), and answered on the main loop through
// the layer's own handling of a reply. The uploads run the app's own rules (ObjectUploads) and
// keep the objects here. stop() (or the end of the fake) lets the held replies go and hands the
// app's own clients back.
//
// A rule's method may be "*", its path may end in "*" (a prefix), and it matches the path as
// sent or with repeated slashes read as one; one-time replies first, then standing ones, newest
// first; a request nothing answers gets the server's 404 body. Reply::delay is not kept: a reply
// goes on the next turn of the main loop.
class FakeServer {
public:
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    bool start();
    void stop();
    bool isRunning() const;
    // An address no one listens at: what the app's addresses are made on (installAsAppServer).
    std::string baseUrl() const;
    int port() const;
    void installAsAppServer() const;

    void reply(const std::string& method, const std::string& path, devserver::Reply reply);
    void reply(const std::string& method, const std::string& path, std::string jsonBody, int status = 200);
    void replyOnce(const std::string& method, const std::string& path, devserver::Reply reply);
    void respond(const std::string& method, const std::string& path, devserver::DevServer::Responder responder);
    void clearReplies();
    // Uploads are kept whatever their signature: the app's signing is the object-storage client's,
    // which the fake stands in for.
    void requireObjectSignature(const std::string& keyId, const std::string& keySecret);

    void release();
    void release(const std::string& gate);
    size_t heldCount() const;

    std::vector<devserver::RecordedRequest> requests() const;
    std::vector<devserver::RecordedRequest> requests(std::string_view path) const;
    size_t requestCount() const;
    void clearRequests();

    // Requests and uploads whose answer has not run yet: held, or on their way to the main loop.
    size_t inFlight() const;

    // Hands the screens the clients of the fake that is running, if one is (resetStandIns: a
    // running fake stays the app's server, as a loopback server does).
    static void handOverRunning();
    // The in-flight count of the fake that is running (0 when none is).
    static size_t runningInFlight();

    std::optional<std::string> object(std::string_view path) const;
    std::vector<std::string> objectPaths() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// What a test's server holds back: the fake's requests in flight; none for the loopback server,
// whose transfers the HTTP clients count.
inline size_t inFlight(const FakeServer& server) { return server.inFlight(); }
inline size_t inFlight(const devserver::DevServer&) { return 0; }

// Ends a test's fake server as finishServer ends a loopback one: lets held replies go, runs what
// they posted and resets the loading indicator.
void finishServer(FakeServer& server);

}
