/*
 * Uploads objects to a store, each with one signed HTTP PUT. An upload takes the date and the
 * credentials once, builds the address and the signature from the same bucket and key, and hands
 * the request to the HTTP client, whose result becomes either no error or a text. The store
 * address is shared by all clients; it changes where requests go but not what is signed.
 */
#include "platform/sdk/objectstore/ObjectStoreClient.h"

#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEncoding.h"

#include <ctime>

namespace objectstore {

CredentialProvider::CredentialProvider(std::string keyId, std::string keySecret, std::string securityToken)
    : m_credentials { std::move(keyId), std::move(keySecret), std::move(securityToken) }
{
}

std::string signature(const std::string& keySecret, const std::string& method, const std::string& contentType,
    const std::string& date, const std::string& resource)
{
    // The order and the line breaks are part of what is signed, for example
    // "PUT\nimage/png\n<date>\n/photos/a.png". The content type and date must equal the headers
    // sent.
    return core::hmacSha256Base64(keySecret, method + "\n" + contentType + "\n" + date + "\n" + resource);
}

std::string authorization(const Credentials& credentials, const std::string& method, const std::string& contentType,
    const std::string& date, const std::string& resource)
{
    return "OBJ " + credentials.keyId + ":" + signature(credentials.keySecret, method, contentType, date, resource);
}

std::string httpDate(double seconds)
{
    // The cast drops the fraction: 1704096000.9 gives "Mon, 01 Jan 2024 08:00:00 GMT".
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts {};
    // Writes into the local struct, where gmtime would use a buffer shared between threads.
    gmtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

Client::Client(std::string endpoint, std::shared_ptr<CredentialProvider> provider)
    : m_endpoint(std::move(endpoint))
    , m_provider(std::move(provider))
    , m_http(std::make_unique<net::HttpClient>())
{
}

// Defined here because the header only declares HttpClient, and unique_ptr needs the complete type
// to delete it.
Client::~Client() = default;

namespace {
    core::Configured<core::TextSource>& storeAddress()
    {
        static core::Configured<core::TextSource> address;
        return address;
    }
}

void Client::setStoreAddress(core::TextSource address)
{
    storeAddress().set(std::move(address));
}

std::string Client::endpointHost() const
{
    auto scheme = m_endpoint.find("://");
    std::string host = scheme == std::string::npos ? m_endpoint : m_endpoint.substr(scheme + 3);
    // Trailing slashes go, so that objectUrl puts exactly one before the key.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return host;
}

std::string Client::objectUrl(const std::string& bucket, const std::string& objectKey) const
{
    std::string override = core::read(storeAddress().get());
    while (!override.empty() && override.back() == '/')
        override.pop_back();
    std::string key = net::percentEncode(objectKey, "-._~/");
    // Here the bucket is part of the path; in the public address below it is part of the host
    // name.
    if (!override.empty())
        return override + "/" + bucket + "/" + key;
    return "https://" + bucket + "." + endpointHost() + "/" + key;
}

void Client::putObject(PutObjectRequest request, Completion completion)
{
    std::string resource = "/" + request.bucket + "/" + request.objectKey;
    // The same text goes into the header and the signature. Reading the clock twice could give two
    // different seconds and a signature that does not match.
    std::string date = httpDate(core::Clock::shared().now());
    Credentials credentials = m_provider ? m_provider->credentials() : Credentials {};

    // The key is escaped in the address; the signature covers the key as it stands.
    std::string address = objectUrl(request.bucket, request.objectKey);

    net::HttpRequest http;
    http.method = "PUT";
    http.url = address;
    http.body = std::move(request.body);
    http.bodyFile = std::move(request.filePath);
    http.headers = {
        { "Content-Type", request.contentType },
        { "Date", date },
        { "Authorization", authorization(credentials, "PUT", request.contentType, date, resource) },
    };
    // The token travels as a header of its own and is not part of the signed text.
    if (!credentials.securityToken.empty())
        http.headers.emplace_back("x-obj-security-token", credentials.securityToken);
    if (request.uploadProgress) {
        // Copies of the callback share this count through the pointer. Totals of 100 and then 250
        // are reported as steps of 100 and 150.
        auto last = std::make_shared<int64_t>(0);
        http.progress = [report = request.uploadProgress, last](int64_t sent, int64_t total) {
            int64_t delta = sent - *last;
            *last = sent;
            report(delta, sent, total);
        };
    }
    // The callback holds only the completion, not this client. It is called without a test, so it
    // must not be empty.
    m_http->send(std::move(http), [completion = std::move(completion)](net::HttpResult result) {
        if (result.ok()) {
            completion(std::nullopt);
            return;
        }
        std::string error = result.errorText;
        // For a bad status the text is made from the number, such as "object store answered 403";
        // other failures keep the HTTP client's own text.
        if (result.error == net::HttpErrorKind::BadStatus)
            error = "object store answered " + std::to_string(result.response.status);
        completion(error);
    });
}

}
