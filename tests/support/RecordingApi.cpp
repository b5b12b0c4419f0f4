/*
 * Plays the server's part for a test by logging calls and holding them open. Each call goes into
 * m_calls, a log that answering never shortens, while what is still owed an answer sits apart:
 * requests in m_waiting with their path, upload handles in m_uploads. A test then settles the
 * oldest entry, by path for a request and by arrival for an upload. Taking an entry out comes
 * before its handler is reached, and the methods return false when nothing waits.
 */
#include "RecordingApi.h"

#include "firna/net/ApiClients.h"
#include "firna/net/NetRequestManager.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

namespace testing_support {

std::shared_ptr<RecordingApi> RecordingApi::install()
{
    auto api = std::make_shared<RecordingApi>();
    ApiClients::handOver(api);
    return api;
}

void RecordingApi::request(ApiRequest request, NetResponseHandle handle)
{
    m_calls.push_back(Call { "request", request, 0, {} });
    // Copied before the request is moved into the layer, since the waiting entry is found by path
    // later.
    std::string path = request.path;
    // Taken as the layer would send it: it shows the loading indicator as a sent one does, and
    // offline it is answered at once.
    if (auto taken = NetRequestManager::take(std::move(request), std::move(handle)))
        m_waiting.push_back({ std::move(path), std::move(taken) });
}

void RecordingApi::uploadPicture(std::shared_ptr<const ui::Image> picture, UploadHandle handle)
{
    // A null picture is still logged, with a count of 0, and its handle waits like any other.
    m_calls.push_back(Call { "uploadPicture", {}, picture ? 1u : 0u, {} });
    m_uploads.push_back(std::move(handle));
}

void RecordingApi::uploadPictures(const std::vector<std::shared_ptr<const ui::Image>>& pictures, UploadHandle handle)
{
    m_calls.push_back(Call { "uploadPictures", {}, pictures.size(), {} });
    m_uploads.push_back(std::move(handle));
}

void RecordingApi::uploadVideo(const std::string& fileUrl, UploadHandle handle)
{
    m_calls.push_back(Call { "uploadVideo", {}, 0, fileUrl });
    m_uploads.push_back(std::move(handle));
}

void RecordingApi::importImAccount(const std::string& userId, const std::string&, const std::string&, ImportHandle)
{
    // The handle is dropped, so an import is logged but can't be answered from here.
    m_calls.push_back(Call { "importImAccount", {}, 0, userId });
}

void RecordingApi::fetchDocument(const std::string& address, size_t, DocumentHandle)
{
    m_calls.push_back(Call { "fetchDocument", {}, 0, address });
}

std::vector<ApiRequest> RecordingApi::requests(const std::string& path) const
{
    std::vector<ApiRequest> found;
    for (const auto& call : m_calls)
        if (call.kind == "request" && call.request.path == path)
            found.push_back(call.request);
    return found;
}

size_t RecordingApi::waiting(const std::string& path) const
{
    size_t count = 0;
    for (const auto& one : m_waiting)
        count += one.path == path ? 1 : 0;
    return count;
}

std::optional<RecordingApi::Waiting> RecordingApi::take(const std::string& path)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->path != path)
            continue;
        // Moved out before erase, which invalidates the iterator; returning at once keeps the loop
        // from using it.
        Waiting one = std::move(*it);
        m_waiting.erase(it);
        return one;
    }
    return std::nullopt;
}

bool RecordingApi::answer(const std::string& path, const std::string& body, int status)
{
    auto one = take(path);
    if (!one)
        return false;
    net::HttpResult result;
    result.response.status = status;
    result.response.body = body;
    // The body is kept beside the error: 204 counts as success, 302 and 500 become BadStatus.
    if (status < 200 || status > 299) {
        result.error = net::HttpErrorKind::BadStatus;
        result.errorText = "status " + std::to_string(status);
    }
    NetRequestManager::answer(one->taken, std::move(result));
    return true;
}

bool RecordingApi::answerData(const std::string& path, const core::Json& data)
{
    // This 200 is the envelope's own status; the HTTP one comes from answer's default.
    return answer(path, core::dumpJson(core::Json { { "status", 200 }, { "msg", "成功" }, { "data", data } }));
}

bool RecordingApi::failTransfer(const std::string& path)
{
    auto one = take(path);
    if (!one)
        return false;
    // Only the error is filled in, as no reply was received.
    net::HttpResult result;
    result.error = net::HttpErrorKind::Network;
    result.errorText = "no connection";
    NetRequestManager::answer(one->taken, std::move(result));
    return true;
}

bool RecordingApi::answerUpload(bool success, const std::string& result)
{
    if (m_uploads.empty())
        return false;
    // Taken off the queue before it is called, so a handler that starts another upload can add to
    // m_uploads. An empty handle still uses up its turn and counts as answered.
    UploadHandle handle = std::move(m_uploads.front());
    m_uploads.erase(m_uploads.begin());
    if (handle)
        handle(success, result);
    return true;
}

}
