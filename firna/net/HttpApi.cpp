/*
 * Carries out the Api's calls over the network. App server requests go to NetRequestManager, while
 * the account import and whole documents use HTTP clients of their own, which keeps the app
 * server's session out of them. Uploads are run by ObjectUploads, which is given a Store whose put
 * picks an object store client and reports the error, if there is one, with the object's address.
 */
#include "firna/net/HttpApi.h"

#include "firna/foundation/UserFeedback.h"
#include "firna/foundation/UserSigProvider.h"
#include "firna/net/NetRequestManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include <map>

void HttpApi::request(ApiRequest request, NetResponseHandle handle)
{
    NetRequestManager::send(std::move(request), std::move(handle));
}

void HttpApi::importImAccount(const std::string& userId, const std::string& userName, const std::string& userUrl,
    ImportHandle returnData)
{
    std::string address = core::Settings::value("FIRNA_IM_REST_URL");
    // Without an address, and likewise on each later failure, the import is logged and the handler
    // is not called, so a caller must not wait for it.
    if (address.empty()) {
        core::logLine("IM account import: no service address is set");
        return;
    }
    std::string admin = core::Settings::value("FIRNA_IM_ADMIN");
    if (admin.empty())
        admin = "administrator";
    std::string signature = UserSigProvider::shared().userSigFor(admin);
    if (signature.empty()) {
        core::logLine("IM account import: no user signature");
        return;
    }
    std::string randomText = core::randomToken(4);
    // The token is read as hexadecimal and sent in decimal, so "ff" would go as 255. The empty
    // case is handled first because std::stoul throws when there is nothing to convert.
    std::string random = std::to_string(randomText.empty() ? 0ul : std::stoul(randomText, nullptr, 16));
    std::string query = "sdkappid=" + std::to_string(UserSigProvider::sdkAppId())
        + "&identifier=" + net::encodeQueryComponent(admin) + "&usersig=" + net::encodeQueryComponent(signature)
        + "&random=" + random + "&contenttype=json";

    net::HttpRequest request;
    request.method = "POST";
    // An address that already has a query is extended with "&": "host/import?a=1" becomes
    // "host/import?a=1&sdkappid=...", and one without gets "?".
    request.url = address + (address.find('?') == std::string::npos ? "?" : "&") + query;
    request.headers = { { "Content-Type", "application/json" }, { "Accept", "application/json" } };
    request.body = core::dumpJson(core::Json { { "UserID", userId }, { "Nick", userName }, { "FaceUrl", userUrl } });

    // Its own client: no cookie, token or header of the app server goes to the IM host.
    static net::HttpClient* client = new net::HttpClient();
    client->send(std::move(request), [returnData = std::move(returnData)](net::HttpResult result) {
        if (!result.ok()) {
            core::log("IM account import failed: %s", result.errorText.c_str());
            return;
        }
        auto reply = core::parseJson(result.response.body);
        // The default of -1 makes a reply without an ErrorCode count as refused, so only an
        // explicit 0 reaches the handler.
        if (!reply || core::integer(*reply, "ErrorCode", -1) != 0) {
            core::logLine("IM account import refused");
            return;
        }
        if (returnData)
            returnData(*reply);
    });
}

void HttpApi::fetchDocument(const std::string& address, size_t maxBytes, DocumentHandle handle)
{
    // A client of its own for each limit: no cookie, token or header of the app server goes.
    static std::map<size_t, net::HttpClient*> clients;
    // A reference into the map: a limit seen for the first time gets a null entry, filled just
    // below, and later calls with that limit reuse the client. Separate clients keep one call's
    // limit from changing another's.
    net::HttpClient*& client = clients[maxBytes];
    if (!client) {
        client = new net::HttpClient(); // lives as long as the app
        client->setMaxResponseBytes(maxBytes);
    }
    net::HttpRequest request;
    request.method = "GET";
    request.url = address;
    client->send(std::move(request), [handle = std::move(handle)](net::HttpResult result) {
        if (!handle)
            return;
        if (!result.ok())
            return handle(std::nullopt, result.errorText);
        handle(std::move(result.response.body), std::string());
    });
}

std::shared_ptr<objectstore::Client> HttpApi::objectStoreClient()
{
    auto& provide = NetRequestManager::appHooks().client;
    if (provide) {
        // The hook may return no client, in which case the one made from the settings is used.
        if (auto client = provide())
            return client;
    }
    static std::shared_ptr<objectstore::Client> fromSettings = std::make_shared<objectstore::Client>(
        "https://" + core::Settings::value("FIRNA_OSS_ENDPOINT"),
        std::make_shared<objectstore::CredentialProvider>(core::Settings::value("FIRNA_OSS_KEY_ID"), core::Settings::value("FIRNA_OSS_KEY_SECRET"), ""));
    return fromSettings;
}

ObjectUploads::Store HttpApi::objectStore()
{
    ObjectUploads::Store store;
    store.put = [](objectstore::PutObjectRequest request, ObjectUploads::Stored stored) {
        // The client is looked up for each object, so a client newly supplied by the hook is used
        // from the next put on.
        auto client = objectStoreClient();
        // The address has to be worked out before the request is moved into putObject, since it
        // needs the bucket and key.
        std::string address = client->objectUrl(request.bucket, request.objectKey);
        client->putObject(std::move(request), [stored = std::move(stored), address](const std::optional<std::string>& error) { stored(error, address); });
    };
    return store;
}

void HttpApi::uploadPicture(std::shared_ptr<const ui::Image> image, UploadHandle handle)
{
    ObjectUploads::uploadPicture(objectStore(), std::move(image), std::move(handle));
}

void HttpApi::uploadPictures(const std::vector<std::shared_ptr<const ui::Image>>& images, UploadHandle handle)
{
    ObjectUploads::uploadPictures(objectStore(), images, std::move(handle));
}

void HttpApi::uploadVideo(const std::string& fileUrl, UploadHandle handle)
{
    ObjectUploads::uploadVideo(objectStore(), fileUrl, std::move(handle));
}
