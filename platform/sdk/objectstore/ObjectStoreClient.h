#pragma once

#include "platform/core/Settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {
class HttpClient;
}

namespace objectstore {

struct Credentials {
    std::string keyId;
    std::string keySecret;
    std::string securityToken; // "" when none
};

// Hands the client its credentials (the access key id and secret, and a security token).
class CredentialProvider {
public:
    CredentialProvider(std::string keyId, std::string keySecret, std::string securityToken = {});
    Credentials credentials() const { return m_credentials; }

private:
    Credentials m_credentials;
};

// Request signing: Authorization "OBJ <keyId>:<signature>", where the signature is the Base64 of
// HMAC-SHA256(keySecret, METHOD "\n" Content-Type "\n" Date "\n" /bucket/key).
std::string signature(const std::string& keySecret, const std::string& method, const std::string& contentType,
    const std::string& date, const std::string& resource);
std::string authorization(const Credentials& credentials, const std::string& method, const std::string& contentType,
    const std::string& date, const std::string& resource);
// The Date header for a moment in seconds since 1970 ("Mon, 01 Jan 2024 08:00:00 GMT").
std::string httpDate(double seconds);

struct PutObjectRequest {
    std::string bucket;
    std::string objectKey;
    std::string body; // the object's data, or
    std::string filePath; // a file whose content is the object's data
    std::string contentType = "application/octet-stream";
    // (bytes sent since the last report, total sent, total expected), on the main loop.
    std::function<void(int64_t bytesSent, int64_t totalBytesSent, int64_t totalBytesExpected)> uploadProgress;
};

// The object-storage client: puts data at an object's address over HTTP(S), signed with the
// provider's credentials. The address of an object is "https://<bucket>.<endpoint host>/<key>";
// when the store address (setStoreAddress) reads an address (a loopback store in tests and the
// demo), it is "<store address>/<bucket>/<key>" instead.
class Client {
public:
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    Client(std::string endpoint, std::shared_ptr<CredentialProvider> provider);
    ~Client();
    // Where every client's objects are when it is not the public address, read at each object
    // address (so a store started later is used); an empty source or text: the public address.
    static void setStoreAddress(core::TextSource address);

    const std::string& endpoint() const { return m_endpoint; }
    // The endpoint without its scheme.
    std::string endpointHost() const;
    // The object's address (the key percent-encoded, "/" kept).
    std::string objectUrl(const std::string& bucket, const std::string& objectKey) const;

    // Uploads; `completion` runs once on the main loop with the error text, or none on success.
    void putObject(PutObjectRequest request, Completion completion);

    // The HTTP client underneath (tests trust a certificate or shorten the time-out on it).
    net::HttpClient& http() { return *m_http; }

private:
    std::string m_endpoint;
    std::shared_ptr<CredentialProvider> m_provider;
    std::unique_ptr<net::HttpClient> m_http;
};

}
