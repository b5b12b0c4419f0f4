#pragma once

#include "firna/net/Api.h"
#include "firna/net/NetRequestManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A fake of the app's servers that a test installs in place of the one over HTTP
// (RecordingApi::install hands the screens clients made on it; resetStandIns puts the app's back): every call a screen makes is
// recorded, and answered only when the test says. A request's answer goes through the request
// layer's own handling (NetRequestManager::answer), so the screen's handler gets what it would get
// of the same reply from the server: decoded, normalised, an expired sign-in ended, and the
// loading indicator the request showed hidden first.
class RecordingApi : public Api {
public:
    struct Call {
        std::string kind; // "request", "uploadPicture", "uploadPictures", "uploadVideo", "importImAccount", "fetchDocument"
        ApiRequest request; // a request's; an upload's or an import's path and params stay empty
        size_t pictures = 0; // the pictures an upload carries
        std::string subject; // the video's address, the imported user's id, the document's address
    };

    // Makes one and hands the screens clients made on it.
    static std::shared_ptr<RecordingApi> install();

    void request(ApiRequest request, NetResponseHandle handle) override;
    void uploadPicture(std::shared_ptr<const ui::Image> picture, UploadHandle handle) override;
    void uploadPictures(const std::vector<std::shared_ptr<const ui::Image>>& pictures, UploadHandle handle) override;
    void uploadVideo(const std::string& fileUrl, UploadHandle handle) override;
    void importImAccount(const std::string& userId, const std::string& userName, const std::string& userUrl,
        ImportHandle handle) override;
    void fetchDocument(const std::string& address, size_t maxBytes, DocumentHandle handle) override;

    // Every call, in the order made.
    const std::vector<Call>& calls() const { return m_calls; }
    // The requests to `path`, answered or not, in the order made.
    std::vector<ApiRequest> requests(const std::string& path) const;
    // How many requests to `path` wait for their answer.
    size_t waiting(const std::string& path) const;

    // Answers the oldest waiting request to `path` as the server would with `status` and `body`
    // (a 2xx status answers it, any other fails it as an error reply does). NO when none waits.
    bool answer(const std::string& path, const std::string& body, int status = 200);
    // The same with the app server's envelope {"status":200,"msg":"成功","data":data}.
    bool answerData(const std::string& path, const core::Json& data);
    // Ends the oldest waiting request to `path` as a transfer that never reached the server.
    bool failTransfer(const std::string& path);
    // Answers the oldest waiting upload (of any kind) with (success, result).
    bool answerUpload(bool success, const std::string& result);

private:
    struct Waiting {
        std::string path;
        std::shared_ptr<NetRequestManager::Taken> taken;
    };
    std::optional<Waiting> take(const std::string& path);

    std::vector<Call> m_calls;
    std::vector<Waiting> m_waiting;
    std::vector<UploadHandle> m_uploads;
};

}
