// The HTTPS road: a certificate made now, a server that presents it, a client that verifies it.
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// A self-signed certificate for 127.0.0.1 (P-256, SHA-256), written as PEM files.
struct TestCertificate {
    fs::path dir;
    std::string certFile, keyFile, certPem;

    explicit TestCertificate(const char* subjectAltName = "IP:127.0.0.1")
    {
        // mkdtemp writes the finished name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/firna-tls-XXXXXX";
        dir = ::mkdtemp(pattern);
        certFile = (dir / "cert.pem").string();
        keyFile = (dir / "key.pem").string();

        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The version field counts from zero: 2 means X.509 v3, the version that may carry the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until a day from now, in seconds, so the certificate is already
        // in force when the first handshake looks at it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the signature below uses the certificate's own
        // key, which together make it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        // The alternative name is what a client compares with the host it called. CA:TRUE lets the
        // certificate stand as its own trust anchor.
        for (auto [nid, value] : { std::pair { NID_subject_alt_name, subjectAltName }, std::pair { NID_basic_constraints, "critical,CA:TRUE" } }) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            // X509_add_ext stores a copy and -1 appends it, so the local extension still has to be
            // freed.
            X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers every field and extension set before it.
        X509_sign(cert, key, EVP_sha256());

        FILE* out = std::fopen(certFile.c_str(), "wb");
        PEM_write_X509(out, cert);
        std::fclose(out);
        out = std::fopen(keyFile.c_str(), "wb");
        PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(out);
        X509_free(cert);
        EVP_PKEY_free(key);
        std::ifstream in(certFile);
        certPem.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~TestCertificate() { fs::remove_all(dir); }
};

// Turns the asynchronous send into a blocking call by pumping the main loop until the callback has
// filled the result. An empty optional means no callback came within the limit, so callers check
// has_value() first.
std::optional<net::HttpResult> get(net::HttpClient& client, const std::string& url)
{
    std::optional<net::HttpResult> result;
    net::HttpRequest request;
    request.url = url;
    client.send(request, [&](net::HttpResult r) { result = std::move(r); });
    core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20);
    return result;
}

TEST(DevServerTls, TheClientVerifiesTheServersCertificate)
{
    testing_support::VirtualTime time;
    TestCertificate certificate;
    devserver::DevServer server({ certificate.certFile, certificate.keyFile, {} });
    ASSERT_TRUE(server.start());
    server.reply("GET", "/app/ping", R"({"status":200,"msg":"pong"})");
    ASSERT_EQ(server.baseUrl().rfind("https://127.0.0.1:", 0), 0u);

    net::HttpClient untrusting;
    auto refused = get(untrusting, server.baseUrl() + "/app/ping");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error, net::HttpErrorKind::Tls) << refused->errorText;
    // The handshake fails before the request is written, so the server has logged no path at all.
    EXPECT_TRUE(server.requests("/app/ping").empty()) << "nothing is sent to an unverified peer";

    net::HttpClient trusting;
    ASSERT_TRUE(trusting.addTrustedCertificates(certificate.certPem));
    auto answered = get(trusting, server.baseUrl() + "/app/ping");
    ASSERT_TRUE(answered.has_value());
    ASSERT_TRUE(answered->ok()) << answered->errorText;
    EXPECT_EQ(answered->response.body, R"({"status":200,"msg":"pong"})");
    // One request after two attempts: only the trusting client got through.
    EXPECT_EQ(server.requests("/app/ping").size(), 1u);
}

TEST(DevServerTls, ATrustedCertificateForAnotherNameIsRefused)
{
    testing_support::VirtualTime time;
    TestCertificate certificate("DNS:other.example.test");
    devserver::DevServer server({ certificate.certFile, certificate.keyFile, {} });
    ASSERT_TRUE(server.start());
    net::HttpClient client;
    ASSERT_TRUE(client.addTrustedCertificates(certificate.certPem));

    auto result = get(client, server.baseUrl() + "/app/ping");

    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->error, net::HttpErrorKind::Tls) << result->errorText;
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(DevServerTls, GarbageIsNotACertificate)
{
    net::HttpClient client;
    EXPECT_FALSE(client.addTrustedCertificates("not a certificate"));
}

}
