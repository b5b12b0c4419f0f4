/*
 * Stands in for the app's servers inside the test process: a request becomes a record, is matched
 * against scripted rules, and its answer is posted to the main loop instead of crossing a socket.
 * FakeServer is a thin front; the rules, records, held answers and stored objects live in a shared
 * State, which is also the Api handed to the app's clients. An answer is either posted at once or
 * parked until its gate is released, and both kinds count as in flight until their posted task
 * starts. start() must come before the app makes requests, and stop() releases what is parked
 * before the app's own clients return.
 */
#include "FakeServer.h"

#include "firna/app/AppServices.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/HttpApi.h"
#include "firna/net/NetRequestManager.h"
#include "firna/net/ObjectUploads.h"
#include "firna/net/RequestForms.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"
#include "tools/devserver/Replies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace testing_support {

namespace {

    // Nothing listens here: the discard port of the loopback address.
    constexpr int kPort = 9;

    // One scripted answer. When the responder is set, it is called for the reply and the fixed one
    // is ignored; this holds for standing rules, as one-time rules are stored without a responder.
    struct Rule {
        std::string method; // "*" or a method (either case)
        std::string path; // exact, or a prefix ending in "*"
        devserver::Reply reply;
        devserver::DevServer::Responder responder;

        // Uses the loopback server's own matching, so a script means the same on either server.
        bool matches(const devserver::RecordedRequest& record) const
        {
            return devserver::DevServer::ruleMatches(method, path, record.method, record.path);
        }
    };

    // Reads the file in binary mode so that its bytes and size stay exact. A file that cannot be
    // opened gives an empty string, not an error.
    std::string fileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // The target, path and query of a request to `url`, as the server reads them.
    void placeAt(devserver::RecordedRequest& record, const std::string& url)
    {
        auto scheme = url.find("://");
        auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        record.target = slash == std::string::npos ? "/" : url.substr(slash);
        auto mark = record.target.find('?');
        record.path = net::percentDecode(record.target.substr(0, mark), false);
        record.query = mark == std::string::npos ? std::string() : record.target.substr(mark + 1);
    }

}

// Held by shared pointer because posted answers and the app's clients may outlast the FakeServer
// that made it; the callbacks take shared_from_this() to keep it alive.
struct FakeServer::State : Api, std::enable_shared_from_this<FakeServer::State> {
    // An answer that is already decided but parked. Rules changed later do not affect it.
    struct Held {
        std::string gate;
        std::function<void()> go; // lets its reply go
    };

    // Set between start() and stop(); it turns a second stop() into a no-op.
    bool running = false;
    // Searched oldest first, and a rule is erased when it is used.
    std::vector<Rule> once;
    // Searched newest first, so a later rule overrides an earlier one without removing it.
    std::vector<Rule> standing;
    std::vector<devserver::RecordedRequest> recorded;
    std::vector<Held> held;
    std::map<std::string, std::string> objects;
    // Numbers the records and is not reset with them, so a late answer cannot be written into a
    // newer request's record.
    uint64_t arrivals = 0;
    size_t posted = 0; // answers on their way to the main loop
    HttpApi overHttp; // the messaging account import, which goes to its own host

    // The request as the server would receive it.
    devserver::RecordedRequest recordOf(const ApiRequest& request)
    {
        // The login token is read for each request, so a sign-in or sign-out between two requests
        // shows in what is recorded.
        net::HttpRequest wire = RequestForms::httpRequestOf(request, core::textOf(LPUserDefaults::valueWithKey("LoginToken")));
        devserver::RecordedRequest record;
        record.method = wire.method;
        placeAt(record, wire.url);
        record.headers = wire.headers;
        record.body = wire.body;
        record.bodySize = wire.body.size();
        for (auto& part : wire.form)
            record.form.push_back({ part.name, part.fileName, part.contentType, part.data });
        // Added by hand because the parts are never encoded into a body here; a test can still see
        // that the request was multipart.
        if (!wire.form.empty())
            record.headers.emplace_back("Content-Type", "multipart/form-data; boundary=recording-fake");
        return record;
    }

    // Used for requests and documents, where no matching rule means a 404. Uploads call ruleFor
    // directly, because an unmatched PUT succeeds.
    devserver::Reply replyFor(const devserver::RecordedRequest& record)
    {
        if (auto ruled = ruleFor(record))
            return *ruled;
        return devserver::Reply::json(devserver::missingBody(record.path), 404);
    }

    // Picks the answer and uses up a one-time rule on the way, so call it once per arrival. With
    // replyOnce giving 500 and a standing reply giving 200 on the same path, the first request
    // gets 500 and the second 200.
    std::optional<devserver::Reply> ruleFor(const devserver::RecordedRequest& record)
    {
        auto matches = [&](const Rule& rule) { return rule.matches(record); };
        for (auto it = once.begin(); it != once.end(); ++it) {
            if (matches(*it)) {
                // Copied before the erase, which destroys the rule it belongs to.
                devserver::Reply reply = it->reply;
                once.erase(it);
                return reply;
            }
        }
        for (auto it = standing.rbegin(); it != standing.rend(); ++it) {
            if (!matches(*it))
                continue;
            if (it->responder) {
                // The copy keeps the function alive while it runs: a rule added from inside it can
                // reallocate the vector that holds the original.
                auto responder = it->responder; // may add rules
                return responder(record);
            }
            return it->reply;
        }
        return std::nullopt;
    }

    // Hands the reply to the request's handler on a later turn of the main loop.
    void answer(std::shared_ptr<NetRequestManager::Taken> taken, devserver::Reply reply, uint64_t arrival)
    {
        // The record is looked up by arrival number, since the vector may have grown or been
        // cleared while the reply was held. If it was cleared, nothing is written and the handler
        // is still answered.
        for (auto& record : recorded) {
            if (record.arrival != arrival)
                continue;
            record.replyStatus = reply.status;
            record.replyType = reply.contentType;
            record.replyBody = reply.body;
            record.replyBodySize = reply.body.size();
        }
        // Counted before posting, so there is no moment between release and delivery when waiting
        // code could see the answer as finished.
        ++posted;
        core::RunLoop::main().post([self = shared_from_this(), taken = std::move(taken), reply = std::move(reply)] {
            // Taken off the count before the handler runs, so the handler sees only other work as
            // in flight, including requests it starts itself.
            --self->posted;
            net::HttpResult result;
            result.response.status = reply.status;
            result.response.body = reply.body;
            result.response.headers = reply.headers;
            result.response.headers.emplace_back("Content-Type", reply.contentType);
            // A status outside 200 to 299 becomes an error but keeps its body and headers: 404
            // arrives as BadStatus with the text "status 404".
            if (reply.status < 200 || reply.status > 299) {
                result.error = net::HttpErrorKind::BadStatus;
                result.errorText = "status " + std::to_string(reply.status);
            }
            NetRequestManager::answer(taken, std::move(result));
        });
    }

    void request(ApiRequest request, NetResponseHandle handle) override
    {
        // Recorded before take(), which moves the request away.
        devserver::RecordedRequest record = recordOf(request);
        auto taken = NetRequestManager::take(std::move(request), std::move(handle));
        if (!taken)
            return; // offline: nothing arrives
        // Numbered only once taken, so a request made offline leaves neither a number nor a
        // record.
        record.arrival = ++arrivals;
        // Stored before the rules are tried, so a responder that reads the requests already finds
        // this one among them.
        recorded.push_back(record);
        devserver::Reply reply = replyFor(record);
        if (reply.held) {
            // The gate is copied out because the reply itself moves into the closure.
            std::string gate = reply.gate;
            held.push_back({ std::move(gate), [this, taken = std::move(taken), reply = std::move(reply), arrival = record.arrival]() mutable {
                                answer(std::move(taken), std::move(reply), arrival);
                            } });
            return;
        }
        answer(std::move(taken), std::move(reply), record.arrival);
    }

    // Objects are kept as the loopback server keeps a PUT: by the path of their address, unless a
    // rule answers the PUT (a 2xx keeps it, any other status is the store's failure).
    ObjectUploads::Store store()
    {
        ObjectUploads::Store kept;
        // The closure owns the state, so the store stays usable after the call that made it
        // returns.
        kept.put = [self = shared_from_this()](objectstore::PutObjectRequest request, ObjectUploads::Stored stored) {
            // Slashes in the key are kept, so bucket "lists" and key "pics/a.png" give
            // "/lists/pics/a.png". The path stays percent-encoded here, unlike a request's, so
            // rules and lookups for uploads need the encoded form.
            std::string path = "/" + request.bucket + "/" + net::percentEncode(request.objectKey, "-._~/");
            devserver::RecordedRequest record;
            record.method = "PUT";
            record.path = path;
            record.target = path;
            record.headers = { { "Content-Type", request.contentType } };
            // A file path takes precedence over a body in memory. Only the size goes into the
            // record; the bytes themselves are found through object().
            std::string data = request.filePath.empty() ? std::move(request.body) : fileText(request.filePath);
            record.bodySize = data.size();
            record.arrival = ++self->arrivals;
            self->recorded.push_back(record);
            std::optional<devserver::Reply> ruled = self->ruleFor(record);
            int status = ruled ? ruled->status : 200;
            // The status is recorded at once, even for a held upload, whereas an ordinary
            // request's record gets its status when the reply is let go.
            for (auto& one : self->recorded)
                if (one.arrival == record.arrival)
                    one.replyStatus = status;
            std::string address = "http://127.0.0.1:" + std::to_string(kPort) + path;
            auto go = [self, path, data = std::move(data), status, address, stored = std::move(stored)]() mutable {
                bool ok = status >= 200 && status <= 299;
                // Runs when the upload is let go, so a held object is not visible before its
                // release. A second upload to the same path replaces the first.
                if (ok)
                    self->objects[path] = std::move(data);
                ++self->posted;
                core::RunLoop::main().post([self, stored = std::move(stored), address, ok, status] {
                    --self->posted;
                    // No error means success. With a rule answering 403, the callback gets "status
                    // 403" and nothing is kept.
                    stored(ok ? std::nullopt : std::optional<std::string>("status " + std::to_string(status)), address);
                });
            };
            if (ruled && ruled->held) {
                self->held.push_back({ ruled->gate, std::move(go) });
                return;
            }
            go();
        };
        return kept;
    }

    void uploadPicture(std::shared_ptr<const ui::Image> picture, UploadHandle handle) override
    {
        ObjectUploads::uploadPicture(store(), std::move(picture), std::move(handle));
    }
    void uploadPictures(const std::vector<std::shared_ptr<const ui::Image>>& pictures, UploadHandle handle) override
    {
        ObjectUploads::uploadPictures(store(), pictures, std::move(handle));
    }
    void uploadVideo(const std::string& fileUrl, UploadHandle handle) override
    {
        ObjectUploads::uploadVideo(store(), fileUrl, std::move(handle));
    }
    // Passed straight to the real client, so this call is neither matched against the rules, nor
    // recorded, nor part of the in-flight count.
    void importImAccount(const std::string& userId, const std::string& userName, const std::string& userUrl,
        ImportHandle handle) override
    {
        overHttp.importImAccount(userId, userName, userUrl, std::move(handle));
    }

    // A document from its own address: its path served as any other, its body within the limit.
    void fetchDocument(const std::string& address, size_t maxBytes, DocumentHandle handle) override
    {
        devserver::RecordedRequest record;
        record.method = "GET";
        placeAt(record, address);
        record.arrival = ++arrivals;
        recorded.push_back(record);
        devserver::Reply reply = replyFor(record);
        for (auto& one : recorded)
            if (one.arrival == record.arrival)
                one.replyStatus = reply.status;
        auto go = [self = shared_from_this(), reply, maxBytes, handle = std::move(handle)]() mutable {
            ++self->posted;
            core::RunLoop::main().post([self, reply = std::move(reply), maxBytes, handle = std::move(handle)] {
                --self->posted;
                // Checked after the count goes down, so a fetch without a handler does not stay in
                // flight.
                if (!handle)
                    return;
                if (reply.status < 200 || reply.status > 299)
                    return handle(std::nullopt, "status " + std::to_string(reply.status));
                // A body of exactly maxBytes is accepted: with a limit of 10, 10 bytes pass and 11
                // fail.
                if (reply.body.size() > maxBytes)
                    return handle(std::nullopt, "the reply is longer than allowed");
                handle(reply.body, std::string());
            });
        };
        if (reply.held) {
            held.push_back({ reply.gate, std::move(go) });
            return;
        }
        go();
    }

    void releaseWhere(const std::function<bool(const Held&)>& which)
    {
        // Matching entries are taken out before any of them runs, so a callback that changes the
        // held list cannot upset the walk over it. They go in the order they arrived.
        std::vector<Held> going;
        for (auto it = held.begin(); it != held.end();) {
            if (which(*it)) {
                going.push_back(std::move(*it));
                it = held.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& one : going)
            one.go();
    }
};

namespace {

    // The fake that is running: resetting the stand-ins leaves it the app's server, as it leaves a
    // loopback server running.
    std::weak_ptr<FakeServer::State>& running()
    {
        static std::weak_ptr<FakeServer::State> state;
        return state;
    }

}

void FakeServer::handOverRunning()
{
    if (auto state = running().lock())
        ApiClients::handOver(state);
}

size_t FakeServer::runningInFlight()
{
    auto state = running().lock();
    return state ? state->held.size() + state->posted : 0;
}

size_t FakeServer::inFlight() const
{
    return m_state->held.size() + m_state->posted;
}

FakeServer::FakeServer()
    : m_state(std::make_shared<State>())
{
}

FakeServer::~FakeServer()
{
    stop();
}

// There is no port to bind, so it cannot fail; the result lets fixtures written for either server
// check it alike. Starting a second fake makes that one the running one.
bool FakeServer::start()
{
    m_state->running = true;
    running() = m_state;
    ApiClients::handOver(m_state);
    return true;
}

void FakeServer::stop()
{
    if (!m_state->running)
        return;
    // Cleared first, so the destructor's call after an explicit stop() does nothing.
    m_state->running = false;
    // Only posts the answers; their handlers run on later turns of the main loop, after this
    // returns.
    release();
    // If another fake was started since, it is the app's server now and its clients must stay in
    // place.
    if (running().lock() == m_state) {
        running().reset();
        app_services::install();
    }
}

bool FakeServer::isRunning() const
{
    return m_state->running;
}

std::string FakeServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(kPort);
}

int FakeServer::port() const
{
    return kPort;
}

// Changes settings only, and stop() does not undo them. The clients are handed over by start().
void FakeServer::installAsAppServer() const
{
    core::Settings::set("FIRNA_SERVER_URL", baseUrl());
    core::Settings::set("FIRNA_OSS_URL", baseUrl());
    core::Settings::set("FIRNA_CITY_LIST_URL", baseUrl() + "/");
}

void FakeServer::reply(const std::string& method, const std::string& path, devserver::Reply reply)
{
    m_state->standing.push_back({ method, path, std::move(reply), nullptr });
}

void FakeServer::reply(const std::string& method, const std::string& path, std::string jsonBody, int status)
{
    reply(method, path, devserver::Reply::json(std::move(jsonBody), status));
}

void FakeServer::replyOnce(const std::string& method, const std::string& path, devserver::Reply reply)
{
    m_state->once.push_back({ method, path, std::move(reply), nullptr });
}

void FakeServer::respond(const std::string& method, const std::string& path, devserver::DevServer::Responder responder)
{
    m_state->standing.push_back({ method, path, {}, std::move(responder) });
}

// Replies already held were copied from their rules, so they can still be released after this.
void FakeServer::clearReplies()
{
    m_state->once.clear();
    m_state->standing.clear();
}

void FakeServer::requireObjectSignature(const std::string&, const std::string&)
{
}

void FakeServer::release()
{
    m_state->releaseWhere([](const State::Held&) { return true; });
}

// The gate must match exactly; answers held under other gates stay parked.
void FakeServer::release(const std::string& gate)
{
    m_state->releaseWhere([&](const State::Held& one) { return one.gate == gate; });
}

size_t FakeServer::heldCount() const
{
    return m_state->held.size();
}

std::vector<devserver::RecordedRequest> FakeServer::requests() const
{
    return m_state->recorded;
}

// Compares the whole path, without the query and without the "*" prefixes that rules allow.
std::vector<devserver::RecordedRequest> FakeServer::requests(std::string_view path) const
{
    std::vector<devserver::RecordedRequest> found;
    for (const auto& one : m_state->recorded)
        if (one.path == path)
            found.push_back(one);
    return found;
}

size_t FakeServer::requestCount() const
{
    return m_state->recorded.size();
}

void FakeServer::clearRequests()
{
    m_state->recorded.clear();
}

// An object stored with no bytes gives an empty string, which differs from the nullopt of a path
// never stored.
std::optional<std::string> FakeServer::object(std::string_view path) const
{
    auto found = m_state->objects.find(std::string(path));
    if (found == m_state->objects.end())
        return std::nullopt;
    return found->second;
}

// Sorted by path, as the map keeps them, not in the order of upload.
std::vector<std::string> FakeServer::objectPaths() const
{
    std::vector<std::string> paths;
    for (const auto& [path, data] : m_state->objects)
        paths.push_back(path);
    return paths;
}

void finishServer(FakeServer& server)
{
    server.release();
    server.stop();
    // Waits for real transfers, such as an account import, which the fake does not count. The
    // fake's own posted answers are run by the next line.
    core::RunLoop::main().pumpUntil([] { return net::HttpClient::totalActiveCount() == 0; }, 20);
    core::RunLoop::main().runPending();
    // Comes last, because the handlers that just ran may have changed the indicator.
    DSBaActivityView::reset();
}

}
