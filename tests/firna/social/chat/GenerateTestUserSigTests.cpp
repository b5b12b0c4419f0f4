/*
 * Checks the login signature by taking it apart with zlib and OpenSSL directly, so that the
 * expected values do not come from the code under test. A signature is a JSON document that
 * carries its own HMAC-SHA256, compressed, written as Base64 and with three characters replaced.
 * Application id and key come from Settings and the time from a virtual clock, so the fixture has
 * to set them before anything is signed. Other tests hand signatures to the messaging manager's
 * login and compare the code that comes back.
 */
#include "firna/social/chat/GenerateTestUserSig.h"

#include "TestClock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/sdk/im/IMManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

namespace {

// Used as 64 characters of text. Some tests also turn it into the 32 bytes it spells, to show that
// those lead to a different signature.
const char* kKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff0";

// Reverses the signature's encoding by hand: substitutions, Base64, zlib.
std::string decodeSignature(std::string sig, std::string* compressedOut = nullptr)
{
    // Must come before decoding, because the replaced characters do not belong to the standard
    // Base64 alphabet that EVP_DecodeBlock reads.
    for (char& c : sig)
        c = c == '*' ? '+' : c == '-' ? '/'
            : c == '_'                ? '='
                                      : c;
    // Base64 decodes to three quarters of its length, so a buffer as long as the text is large
    // enough.
    std::string compressed(sig.size(), '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(compressed.data()),
        reinterpret_cast<const unsigned char*>(sig.data()), static_cast<int>(sig.size()));
    if (n < 0)
        return {};
    // EVP_DecodeBlock counts padding as zero bytes, three for every four characters. A text of 44
    // characters with one '=' gives 33, and cutting one leaves the real 32.
    size_t pad = sig.size() >= 2 && sig[sig.size() - 1] == '=' ? (sig[sig.size() - 2] == '=' ? 2 : 1) : 0;
    compressed.resize(static_cast<size_t>(n) - pad);
    if (compressedOut)
        *compressedOut = compressed;
    // A fixed ceiling for the document: anything longer makes uncompress fail, and the result is
    // then empty. length goes in as the room available and comes back as the bytes written.
    std::string json(4096, '\0');
    uLongf length = json.size();
    if (uncompress(reinterpret_cast<Bytef*>(json.data()), &length, reinterpret_cast<const Bytef*>(compressed.data()),
            compressed.size())
        != Z_OK)
        return {};
    json.resize(length);
    return json;
}

// Computes the expected HMAC-SHA256 independently, with the key passed in so that a test can try a
// different one.
std::string hmacBase64(const std::string& key, const std::string& content)
{
    unsigned char digest[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(content.data()),
        content.size(), digest, &length);
    // 32 bytes become 44 characters, and EVP_EncodeBlock also writes a closing zero byte, hence
    // 45; the resize then drops that byte.
    std::string text(45, '\0');
    text.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), digest, 32)));
    return text;
}

class UserSig : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Settings::set("FIRNA_IM_APP_ID", "1400123456");
        core::Settings::set("FIRNA_IM_SECRET_KEY", kKey);
    }
    // Settings and the installed manager are shared by the whole process, so they are cleared here
    // to keep one test from signing or logging in with what another left.
    void TearDown() override
    {
        core::Settings::clear("FIRNA_IM_APP_ID");
        core::Settings::clear("FIRNA_IM_SECRET_KEY");
        im::IMManager::install(nullptr);
    }
    // The fraction is there on purpose: the signed time has to come out as 1704096000, while
    // rounding to the nearest second would give 1704096001.
    testing_support::VirtualTime time { 1704096000.75 };
};

TEST_F(UserSig, DecodesToTheSignedDocument)
{
    std::string sig = GenerateTestUserSig::genTestUserSig("u10086");
    ASSERT_FALSE(sig.empty());
    EXPECT_EQ(sig.find_first_of("+/="), std::string::npos);

    std::string compressed;
    // With exceptions turned off, unreadable text gives a discarded value, which fails the
    // is_object check instead of throwing.
    auto doc = nlohmann::json::parse(decodeSignature(sig, &compressed), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    ASSERT_GE(compressed.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x78); // zlib, level 1
    EXPECT_EQ(static_cast<unsigned char>(compressed[1]), 0x01);

    EXPECT_EQ(doc.size(), 6u);
    EXPECT_EQ(doc["TLS.ver"], "2.0");
    EXPECT_EQ(doc["TLS.identifier"], "u10086");
    EXPECT_TRUE(doc["TLS.sdkappid"].is_number());
    EXPECT_EQ(doc["TLS.sdkappid"], 1400123456);
    EXPECT_TRUE(doc["TLS.expire"].is_number());
    EXPECT_EQ(doc["TLS.expire"], 604800);
    EXPECT_EQ(doc["TLS.time"], 1704096000); // whole seconds, rounded down

    // The signed text has a fixed order of lines and a newline after each, the last included.
    // TLS.ver is in the document but not in this text.
    std::string content = "TLS.identifier:u10086\nTLS.sdkappid:1400123456\nTLS.time:1704096000\nTLS.expire:604800\n";
    std::string expected = hmacBase64(kKey, content);
    EXPECT_EQ(expected.size(), 44u);
    EXPECT_EQ(doc["TLS.sig"], expected);

    // The key is the hex text itself, not the 32 bytes it spells.
    std::string rawKey;
    // Takes two hex digits at a time, so 64 characters give 32 bytes.
    for (size_t i = 0; i < 64; i += 2)
        rawKey.push_back(static_cast<char>(std::stoi(std::string(kKey + i, 2), nullptr, 16)));
    EXPECT_NE(doc["TLS.sig"], hmacBase64(rawKey, content));
}

TEST_F(UserSig, SameSecondSameSignatureAndEmptyIdStillSigns)
{
    std::string first = GenerateTestUserSig::genTestUserSig("abc");
    // From .75 to .95 the whole second stays the same and so does the signature; the next advance
    // reaches 1704096001.95 and changes it.
    time.advance(0.2);
    EXPECT_EQ(GenerateTestUserSig::genTestUserSig("abc"), first);
    time.advance(1);
    EXPECT_NE(GenerateTestUserSig::genTestUserSig("abc"), first);

    auto doc = nlohmann::json::parse(decodeSignature(GenerateTestUserSig::genTestUserSig("")), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["TLS.sig"], hmacBase64(kKey, "TLS.identifier:\nTLS.sdkappid:1400123456\nTLS.time:1704096001\nTLS.expire:604800\n"));
}

TEST_F(UserSig, AppIdSettingAndNothingSecretLogged)
{
    EXPECT_EQ(GenerateTestUserSig::currentSDKAppid(), 1400123456u);
    // Anything but a plain number that fits 32 bits reads as 0: empty, negative, with a letter at
    // the end, one above the largest value (4294967296), and far too long for 64 bits.
    for (const char* bad : { "", "-1", "12x", "4294967296", "99999999999999999999999" }) {
        core::Settings::set("FIRNA_IM_APP_ID", bad);
        EXPECT_EQ(GenerateTestUserSig::currentSDKAppid(), 0u) << bad;
    }
    core::Settings::set("FIRNA_IM_APP_ID", "4294967295");
    EXPECT_EQ(GenerateTestUserSig::currentSDKAppid(), 4294967295u);

    core::LogCapture log;
    std::string sig = GenerateTestUserSig::genTestUserSig("u1");
    EXPECT_FALSE(log.contains(kKey));
    EXPECT_FALSE(log.contains(sig));
}

TEST_F(UserSig, InvalidUtf8IdentifierGivesEmptyText)
{
    core::LogCapture log;
    // The byte 0xff never occurs in valid UTF-8, so the JSON text can't be written. The caller
    // gets an empty signature and the log an error, with no exception escaping.
    EXPECT_EQ(GenerateTestUserSig::genTestUserSig(std::string("a\xff", 2)), "");
    EXPECT_TRUE(log.contains("[Error] json serialization failed"));
}

// The messaging stand-in checks signatures as the service does.
TEST_F(UserSig, MessagingServiceAcceptsOnlyValidSignatures)
{
    auto& manager = im::IMManager::shared();
    manager.initSDK(GenerateTestUserSig::currentSDKAppid(), im::SDKConfig { 4 });
    struct Case {
        const char* name;
        std::string user;
        std::string sig;
        int expectedCode; // 0: accepted
    };
    std::string good = GenerateTestUserSig::genTestUserSig("u1");
    std::string tampered = good;
    // Picks a replacement that is sure to differ, and keeps the length and the alphabet intact, so
    // the damage lies in the decoded data and not in the form of the text.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    const Case cases[] = {
        { "valid", "u1", good, 0 },
        { "other user", "u2", good, im::kErrorUserSigWrongUser },
        { "tampered", "u1", tampered, im::kErrorUserSigRejected },
        { "empty", "u1", "", im::kErrorUserSigRejected },
        { "garbage", "u1", "not*a*signature", im::kErrorUserSigRejected },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value that no case expects, so a login that never calls back is not taken
        // for success.
        int code = -1;
        manager.login(
            c.user, c.sig, [&] { code = 0; }, [&](const im::Error& e) { code = e.code; });
        // Pending work on the main loop has to run before code is read, to let the login callbacks
        // arrive.
        core::RunLoop::main().runPending();
        EXPECT_EQ(code, c.expectedCode);
        EXPECT_EQ(manager.getLoginUser(), c.expectedCode == 0 ? c.user : "");
        // Logs out after each case, so that the user of an accepted login is not still there when
        // the next case is checked.
        manager.logout(nullptr, nullptr);
        core::RunLoop::main().runPending();
    }

    // Seven days later the same signature has expired.
    time.advance(604800 + 1);
    // The clock now stands 604801 seconds after signing, one more than the lifetime written into
    // the signature.
    int code = -1;
    manager.login(
        "u1", good, [&] { code = 0; }, [&](const im::Error& e) { code = e.code; });
    core::RunLoop::main().runPending();
    EXPECT_EQ(code, im::kErrorUserSigExpired);
}

}

namespace {

std::string hexToBase64(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    // Base64 needs 4 characters for every 3 bytes begun, plus the closing zero byte: for 32 bytes
    // that is 4 * 11 + 1 = 45.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    text.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()))));
    return text;
}

// Runs without the fixture, so it sets the key itself for each case and clears it at the end. The
// 131-byte key is longer than SHA-256's 64-byte block, which makes HMAC hash the key first.
TEST(UserSigHmac, Rfc4231Vectors)
{
    struct Case {
        const char* name;
        std::string key;
        std::string data;
        const char* hex;
    } cases[] = {
        { "1", std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7" },
        { "2", "Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
        { "6", std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Settings::set("FIRNA_IM_SECRET_KEY", c.key);
        EXPECT_EQ(GenerateTestUserSig::hmac(c.data), hexToBase64(c.hex));
    }
    core::Settings::clear("FIRNA_IM_SECRET_KEY");
}

// A signature made once for the key above, application 1400123456, user "u1", signed at
// 2024-01-01 08:00:00 (1704096000), kept as it came out.
const char* const kKeptSignature = "eAGrVgrxCdZLrSjILEpVsjIzMLEwMNABi2WmpOaVZKZlphYpWSmVGipBRItTshMLCjJTlKwMTQwMDI2MTUzNoDKZ6UCFbv7hLpYmYemlGcFR6ZV5*j5Gfh5ORUkWqYUhxklOJdnBbpnOqRG5btmuxbZQI0syc4FWG5obmBhYmhnArC8D22ukZ6BUCwCwOy*v";

TEST_F(UserSig, AKeptSignatureIsAcceptedOnlyAsIt)
{
    std::string made = GenerateTestUserSig::genTestUserSig("u1");
    EXPECT_EQ(made, kKeptSignature) << "the scheme makes the same bytes for the same inputs";
    // Two Base64 characters cover 12 bits: the whole of 78 and the upper half of 01, which gives
    // "eA".
    EXPECT_EQ(made.rfind("eA", 0), 0u) << "zlib's header 78 01 in Base64";
    EXPECT_EQ(made.find_first_of("+/="), std::string::npos);

    // Logs in, notes the code and logs out again, so the verdicts don't affect each other. The
    // manager is looked up on every call because the test replaces it further down.
    auto verdict = [](const std::string& user, const std::string& sig) {
        auto& manager = im::IMManager::shared();
        int code = -1;
        manager.login(
            user, sig, [&] { code = 0; }, [&](const im::Error& e) { code = e.code; });
        core::RunLoop::main().runPending();
        manager.logout(nullptr, nullptr);
        core::RunLoop::main().runPending();
        return code;
    };
    im::IMManager::shared().initSDK(1400123456, im::SDKConfig { 4 });
    EXPECT_EQ(verdict("u1", kKeptSignature), 0);
    EXPECT_EQ(verdict("u2", kKeptSignature), im::kErrorUserSigWrongUser);
    std::string changed = kKeptSignature;
    changed[20] = changed[20] == 'Q' ? 'R' : 'Q';
    EXPECT_EQ(verdict("u1", changed), im::kErrorUserSigRejected);

    // Keyed with the key's bytes (hex-decoded) instead of its text: refused.
    std::string decoded;
    for (size_t i = 0; i + 1 < std::string(kKey).size(); i += 2)
        decoded += static_cast<char>(std::stoi(std::string(kKey).substr(i, 2), nullptr, 16));
    // The decoded key is in place just while this one signature is made and the text key returns
    // before the verdict. The document is then well formed and only its HMAC is wrong, which has
    // an error code of its own, unlike the altered text above.
    core::Settings::set("FIRNA_IM_SECRET_KEY", decoded);
    std::string byBytes = GenerateTestUserSig::genTestUserSig("u1");
    core::Settings::set("FIRNA_IM_SECRET_KEY", kKey);
    EXPECT_EQ(verdict("u1", byBytes), im::kErrorUserSigBadHMAC);

    // Another application.
    im::IMManager::install(nullptr);
    // The new manager is set up for another application id, while the kept signature still names
    // 1400123456.
    im::IMManager::shared().initSDK(1400999999, im::SDKConfig { 4 });
    EXPECT_EQ(verdict("u1", kKeptSignature), im::kErrorUserSigWrongApp);

    // 604,801 seconds later it has expired.
    im::IMManager::install(nullptr);
    im::IMManager::shared().initSDK(1400123456, im::SDKConfig { 4 });
    // Moved last, since the clock is not set back and the kept signature would be expired for any
    // check after this.
    time.advance(604801);
    EXPECT_EQ(verdict("u1", kKeptSignature), im::kErrorUserSigExpired);
}

}
