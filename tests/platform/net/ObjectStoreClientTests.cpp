/*
 * Uploads objects to a local development server through the object store client and checks both
 * ends: the error the caller gets, and the headers and bytes the server saw. The fixture sets the
 * client's static store address to that server before a test and clears it afterwards, so uploads
 * land there although each client is built with another endpoint. The upload is asynchronous, so
 * put() turns it into a blocking call by pumping the main loop.
 */
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

namespace {

class ObjectStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        objectstore::Client::setStoreAddress(core::fixedText(server.baseUrl()));
    }
    void TearDown() override { objectstore::Client::setStoreAddress({}); }

    std::optional<std::string> put(objectstore::Client& client, objectstore::PutObjectRequest request)
    {
        bool done = false;
        std::optional<std::string> error;
        client.putObject(std::move(request), [&](const std::optional<std::string>& e) { error = e; done = true; });
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // this method must return one.
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return done; }, 20));
        return error;
    }

    testing_support::VirtualTime time;
    devserver::DevServer server;
};

TEST_F(ObjectStoreTest, PutsSignedDataAtTheObjectsAddress)
{
    server.requireObjectSignature("key-id", "key-secret");
    objectstore::Client client("https://oss.example.test", std::make_shared<objectstore::CredentialProvider>("key-id", "key-secret"));
    std::vector<int64_t> totals;
    objectstore::PutObjectRequest request;
    request.bucket = "korvindk";
    request.objectKey = "image/7_1704096000000_ios.png";
    request.body = "PNGDATA";
    request.contentType = "image/png";
    request.uploadProgress = [&](int64_t, int64_t sent, int64_t) { totals.push_back(sent); };

    EXPECT_EQ(put(client, request), std::nullopt);
    core::RunLoop::main().runPending();

    EXPECT_EQ(client.objectUrl("korvindk", request.objectKey), server.baseUrl() + "/korvindk/image/7_1704096000000_ios.png");
    EXPECT_EQ(server.object("/korvindk/image/7_1704096000000_ios.png"), "PNGDATA");
    auto seen = server.requests().at(0);
    // The date is fixed by the virtual clock: the 1704096000000 in the object key is the same
    // instant in milliseconds.
    EXPECT_EQ(seen.header("Date"), "Mon, 01 Jan 2024 08:00:00 GMT");
    EXPECT_EQ(seen.header("Authorization").rfind("OBJ key-id:", 0), 0u);
    EXPECT_EQ(seen.header("Authorization").find("key-secret"), std::string::npos);
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    // The last total is 7, the length of "PNGDATA".
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.back(), 7);
}

TEST_F(ObjectStoreTest, RefusedCredentialsAreAnError)
{
    server.requireObjectSignature("key-id", "key-secret");
    objectstore::Client client("https://oss.example.test", std::make_shared<objectstore::CredentialProvider>("key-id", "wrong"));
    objectstore::PutObjectRequest request;
    request.bucket = "korvindk";
    request.objectKey = "image/x_ios.png";
    request.body = "x";

    auto error = put(client, request);

    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("403"), std::string::npos);
    EXPECT_TRUE(server.objectPaths().empty());
}

TEST_F(ObjectStoreTest, PublicAddressIsBucketDotEndpointHostWithoutTheLoopback)
{
    // Undoes what SetUp did, so the address is built from the endpoint: bucket, dot, host, then
    // the key.
    objectstore::Client::setStoreAddress({});
    objectstore::Client client("https://oss-cn.example.test", nullptr);
    EXPECT_EQ(client.endpointHost(), "oss-cn.example.test");
    EXPECT_EQ(client.objectUrl("korvindk", "video/a.mp4"), "https://korvindk.oss-cn.example.test/video/a.mp4");
}

}
