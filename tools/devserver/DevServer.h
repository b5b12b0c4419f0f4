#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

struct ApiRoute;

using Headers = std::vector<std::pair<std::string, std::string>>;

// A scripted reply.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    Headers headers;
    double delay = 0; // real seconds before the answer goes out (cut short when the server stops)
    bool held = false; // waits for release() (or the server's stop) before answering
    std::string gate; // with held: release(gate) lets it go too, leaving other held replies waiting

    static Reply json(std::string body, int status = 200)
    {
        Reply r;
        r.body = std::move(body);
        r.status = status;
        return r;
    }
};

// One part of a multipart form the server received.
struct FormPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string data;
};

// A request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path; // decoded path, as routed ("/app/user/userInfo")
    std::string target; // the raw request target as sent, escapes and query included
    std::string query; // the raw text after "?" ("" when none)
    Headers headers;
    std::string body; // as recorded: only the start of a longer one when the server cuts (recordBodyLimit)
    size_t bodySize = 0; // the whole body's length as it arrived
    std::vector<FormPart> form; // multipart/form-data parts
    // The reply it was given, once it went out (status 0 before): a text body (JSON, text, HTML)
    // as recorded, with the limit of the request's body; of another body (or one sent from a
    // file or a stored object) only its type and size.
    int replyStatus = 0;
    std::string replyType;
    std::string replyBody;
    size_t replyBodySize = 0;
    uint64_t arrival = 0; // the server's count of requests when it arrived

    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
    // A decoded query parameter (first value), or "" when absent.
    std::string queryValue(std::string_view name) const;
    bool hasQueryValue(std::string_view name) const;
    // The body as JSON; null when it is not JSON.
    core::Json json() const;
};

// The loopback app server of the tests and the demo. It binds 127.0.0.1 on a free port and
// answers on its own threads, in this order:
//   1. one-time replies (replyOnce), oldest first, for the method and path;
//   2. standing replies (reply, respond), the newest matching rule first; a rule's path may end
//      in "*" (prefix match) and its method may be "*"; a rule matches the path as sent or with
//      its repeated slashes read as one;
//   3. PUT of any other path stores the body as an object; GET of a stored object's path serves it
//      back (the object store's stand-in: the object's URL is baseUrl() + its path);
//   4. canned replies from the canned folder: the path with repeated "/" collapsed, then
//      "<folder><path>.<METHOD>.json" or "<folder><path>.json" (demo/app/user/userInfo.json answers
//      /app/user/userInfo). Only paths under /app/ and paths that name a .json file (/city.json)
//      are canned: the folder's own documents (the teams with their passwords) are never served.
//      A canned reply whose `data.list` is an array is paged by the request's `page` and `size`
//      (JSON body or query): the rows of that page, `total` and `pages` set;
//   5. otherwise 404 with a JSON error body (timestamp, status, error, message, path).
// It holds up to a hostile client: a body over Options::maxBodyBytes is answered 413 unread, a
// request with two different Content-Length headers 400, a handler's exception a plain 500
// (no exception text). A request body is held once on its way to the handler (a multipart
// form's parts once more, and counted so against Options::maxBytesInFlight); memory freed by
// large bodies is given back to the system when no body is held any more. Over plain HTTP one thread gathers every whole request: its line and
// headers must arrive within Options::headSeconds (a head over 64 KB is answered 431), its body
// within Options::bodySeconds of them (else 408 and the connection closes); the bodies held at
// once stay within Options::maxBytesInFlight (past it 503); and workers serve only whole
// requests, at most Options::maxConnections at once, so clients that trickle their bytes hold no
// worker. A request no worker thread can be made for is answered 503. Connections are kept alive for
// Options::requestsPerConnection requests and Options::keepAliveSeconds between them; a burst of
// new connections waits in a listening queue as long as the system allows. (Over TLS httplib's own
// loop serves one request per connection; its reads time out after two seconds.)
// Every request is recorded first.
class DevServer {
public:
    struct Options {
        std::string certFile; // certFile and keyFile (PEM) both set: HTTPS
        std::string keyFile;
        std::string cannedDir; // "" serves no canned replies
        size_t maxBodyBytes = 16u * 1024 * 1024;
        size_t maxConnections = 256; // requests served at once
        double headSeconds = 3; // for a request's line and headers, from its first byte
        double bodySeconds = 10; // for its body, from the end of its headers
        size_t maxBytesInFlight = 64u * 1024 * 1024; // request bodies held at once (never below twice maxBodyBytes)
        size_t maxFileBytes = 256u * 1024 * 1024; // the longest file serveFile serves
        double keepAliveSeconds = 5; // an idle connection waits this long for its next request
        size_t requestsPerConnection = 100;
        // Worker threads grown under load end after this long without work, down to eight.
        double idleWorkerSeconds = 5;
        // The record kept for requests(): 0 keeps every request, whole (tests); the demo keeps
        // the last 1,000 with bodies cut at 64 KB.
        size_t recordLimit = 0;
        size_t recordBodyLimit = 0;
    };

    DevServer();
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts serving. False when the socket (or the TLS setup) failed.
    bool start();
    void stop();
    bool isRunning() const;
    int port() const;
    // The threads answering now (eight while idle, more under load for a while).
    size_t workerThreads() const;
    // Connections accepted since the start (plain HTTP; tests of connection reuse).
    uint64_t connectionsAccepted() const;
    // "http://127.0.0.1:PORT" (or https); no trailing "/".
    std::string baseUrl() const;

    void reply(const std::string& method, const std::string& path, Reply reply);
    void reply(const std::string& method, const std::string& path, std::string jsonBody, int status = 200);
    void replyOnce(const std::string& method, const std::string& path, Reply reply);
    // A standing rule for GET of `path` whose body is the file at `file`, read from disk as it
    // goes out, a piece at a time (never held whole): a file that is missing, no regular file or
    // over Options::maxFileBytes is answered 404.
    void serveFile(const std::string& path, std::string file, std::string contentType);
    // A standing rule whose reply is made for each request by `responder` (called on a server
    // thread, outside the server's lock). Rules of both kinds are matched newest first.
    using Responder = std::function<Reply(const RecordedRequest&)>;
    void respond(const std::string& method, const std::string& path, Responder responder);
    // The same rules for a path of the app server's API (ApiRoutes.h): at its routed path, for its
    // method or the `method` given ("*" any). The server lists the routes put so (apiRoutes()), in
    // the order they were put; clearReplies() forgets them with the rules.
    void reply(const ApiRoute& route, Reply reply);
    void reply(const std::string& method, const ApiRoute& route, Reply reply);
    void respond(const ApiRoute& route, Responder responder);
    void respond(const std::string& method, const ApiRoute& route, Responder responder);
    std::vector<const ApiRoute*> apiRoutes() const;
    void clearReplies();
    // Whether a rule for `ruleMethod` and `rulePath` answers a request of `method` to `path`, as
    // the server matches them (see above: "*", a prefix, repeated slashes).
    static bool ruleMatches(const std::string& ruleMethod, const std::string& rulePath, const std::string& method,
        const std::string& path);
    // A gate before every rule (one-time, standing, objects, canned): a request it answers with a
    // reply goes no further (it is recorded all the same). Called on a server thread.
    using Gate = std::function<std::optional<Reply>(const RecordedRequest&)>;
    void setGate(Gate gate);
    // Only requests carrying `header: value` are served: any other is answered 403 before the
    // gate and every rule, reaches no service and is not recorded. Over plain HTTP it is answered
    // as soon as its head is in, its body never read nor counted against Options::maxBytesInFlight,
    // and its connection is closed. The header is left out of what is recorded. (The embedded
    // demo server: only the program that made it knows the value.)
    void admitOnly(std::string header, std::string value);
    // Lets every reply held so far go out. Requests that arrive later wait for the next release,
    // so wait for arrivals first (heldCount) when the order matters.
    void release();
    // Lets the replies held so far under `gate` go out.
    void release(const std::string& gate);
    // Requests that have arrived and wait in a held reply.
    size_t heldCount() const;

    void setCannedDir(const std::string& dir);
    // The demo's canned folder (tools/devserver/demo).
    // The demo replies: the folder the setting FIRNA_DEMO_DIR names, else share/firna/demo beside
    // the program's bin/ (installed, or in the build tree), or demo/ beside it; empty when none is
    // there.
    static std::string demoDir();
    // Whether a JSON reply's text names a demo picture ("upload:demo/PATH"), which the server
    // reads out as an address under its upload root as the reply goes.
    static bool hasUploadMark(std::string_view body);

    // When set, object uploads (PUT) must carry a valid object-store signature made with this
    // key; others are refused with 403.
    void requireObjectSignature(const std::string& keyId, const std::string& keySecret);

    std::vector<RecordedRequest> requests() const;
    // Requests whose path is `path` (as routed), in order of arrival.
    std::vector<RecordedRequest> requests(std::string_view path) const;
    size_t requestCount() const;
    void clearRequests();

    // Objects stored by PUT, by path.
    std::optional<std::string> object(std::string_view path) const;
    std::vector<std::string> objectPaths() const;
    struct ObjectInfo {
        std::string path;
        std::string contentType;
        size_t size = 0;
        uint64_t version = 0; // grows with every store: a path stored again has a higher one
    };
    std::vector<ObjectInfo> objectList() const;
    std::optional<std::string> objectContentType(std::string_view path) const;
    // Stores an object as a PUT would (kept state brought back).
    void putObject(const std::string& path, std::string contentType, std::string data);
    // Forgets a stored object (an upload whose keeping failed); false when there was none.
    bool removeObject(const std::string& path);

    // Called on the answering thread after each request's reply is made and before it goes out
    // (with the method, the routed path and the reply's status), so what the request changed can
    // be kept before the client learns of it. A reply it returns goes out instead (what the
    // request changed could not be kept).
    // The requests for which `oneAtATime` holds are answered one at a time, each with its hook,
    // so what the hook sees changed is that request's doing alone.
    using AfterRequest = std::function<std::optional<Reply>(const std::string& method, const std::string& path, int status)>;
    using Watched = std::function<bool(const std::string& method, const std::string& path)>;
    void setAfterRequest(AfterRequest hook, Watched oneAtATime = {});

    // Points the app at this server for the life of the process or until the settings change:
    // FIRNA_SERVER_URL (API and upload roots) and FIRNA_OSS_URL (object store) become baseUrl(), and
    // FIRNA_CITY_LIST_URL its root (the city list document is served at /city.json).
    void installAsAppServer() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}
