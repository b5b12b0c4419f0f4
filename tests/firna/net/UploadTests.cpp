/*
 * Drives the upload calls of the app's network layer against a loopback object store and checks
 * what is stored and what the caller is told. SetUp puts a client with its own credentials behind
 * the app hooks and makes the store demand matching signatures. A test then starts an upload with
 * an UploadRecord's handle, pumps the main run loop until the record has been called, and compares
 * the address handed back with the objects the server holds. Held replies let a test choose the
 * order in which parallel uploads finish. Checks on showTimes() make sure that the count an upload
 * raises is back at zero after success and failure alike.
 */
#include "NetFixture.h"
#include "Noise.h"

#include "firna/net/ApiClients.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

// Collects what an upload reports. The handle captures this, so the record has to stay in place
// and outlive the upload; calls is a count rather than a flag so that a second callback shows up.
struct UploadRecord {
    int calls = 0;
    bool success = false;
    std::string result;
    Api::UploadHandle handle()
    {
        return [this](bool ok, const std::string& text) {
            ++calls;
            success = ok;
            result = text;
        };
    }
};

class Uploads : public NetFixture {
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        core::Settings::set("FIRNA_OSS_BUCKET", "korvindk");
        client = std::make_shared<objectstore::Client>("https://oss.example.test",
            std::make_shared<objectstore::CredentialProvider>("key-id", "key-secret"));
        server.requireObjectSignature("key-id", "key-secret");
        // The current hooks are fetched, changed in one place and installed again, so whatever
        // NetFixture::SetUp put in the other hooks stays in force.
        NetAppHooks hooks = NetRequestManager::appHooks();
        hooks.client = [this] { return client; };
        NetRequestManager::installAppHooks(hooks);
    }
    void TearDown() override
    {
        NetFixture::TearDown();
        core::Settings::clear("FIRNA_OSS_BUCKET");
    }
    bool waitFor(const UploadRecord& record)
    {
        // Callbacks arrive through the main run loop, so a plain sleep would not see them. The
        // result is false if nothing was reported within the limit of 20.
        return core::RunLoop::main().pumpUntil([&] { return record.calls > 0; }, 20);
    }
    static std::shared_ptr<const ui::Image> picture(uint8_t shade)
    {
        return ui::Image::withColor(ui::Color(shade / 255.0, 0.5, 0.5, 1), { 4, 4 });
    }
    // The object path of a public address on the loopback store.
    std::string pathOf(const std::string& address) const { return address.substr(server.baseUrl().size()); }

    std::shared_ptr<objectstore::Client> client;
};

TEST_F(Uploads, OnePictureIsStoredAsPngUnderAnUnguessableKey)
{
    UploadRecord first, second;
    apiClients().uploads.QCloudFileUploadObject(picture(10), first.handle());
    // Read right after the call, before the loop is pumped: the count goes up as the upload
    // starts, not when its reply comes.
    EXPECT_EQ(showTimes(), 1);
    apiClients().uploads.QCloudFileUploadObject(picture(20), second.handle());
    ASSERT_TRUE(waitFor(first) && waitFor(second));

    ASSERT_TRUE(first.success);
    ASSERT_TRUE(second.success);
    // The time stamp is matched as a literal, so the clock must stand still during the test. With
    // equal stamps, the 16 hex digits are what keeps the two keys apart.
    std::regex key(R"(/korvindk/image/1704096000000_[0-9a-f]{16}_ios\.png)");
    EXPECT_TRUE(std::regex_match(pathOf(first.result), key)) << first.result;
    EXPECT_NE(first.result, second.result) << "two uploads in the same millisecond keep both objects";
    auto stored = server.object(pathOf(first.result));
    ASSERT_TRUE(stored.has_value());
    // A PNG file begins with one non-text byte followed by the letters PNG, hence offset 1.
    EXPECT_EQ(stored->substr(1, 3), "PNG");
    EXPECT_EQ(*stored, picture(10)->pngData());
    EXPECT_EQ(showTimes(), 0);
}

TEST_F(Uploads, AListComesBackInTheOrderOfItsPicturesWhateverOrderTheyFinish)
{
    // The number before the underscore is the picture's position in the list, from 0, so each
    // picture gets a gate of its own: p0, p1 and p2.
    for (int i = 0; i < 3; ++i)
        server.reply("PUT", "/korvindk/image/" + std::to_string(i) + "_*", held("", "p" + std::to_string(i)));
    UploadRecord record;
    apiClients().uploads.QCloudFileUploadListObject({ picture(1), picture(2), picture(3) }, record.handle());
    // All three requests have to be in at once. Were they sent one after another, the second would
    // wait for the first and this would fail.
    ASSERT_TRUE(waitForRequests(3));
    // Let the third finish first, then the second, then the first.
    size_t running = 3;
    for (const char* gate : { "p2", "p1", "p0" }) {
        // Opening a gate only lets the reply go. Waiting for the active count to fall to 2, then
        // 1, then 0 makes sure one upload has ended before the next gate opens.
        server.release(gate);
        --running;
        ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return client->http().activeCount() == running; }, 20));
    }
    ASSERT_TRUE(waitFor(record));

    ASSERT_TRUE(record.success);
    EXPECT_EQ(record.calls, 1);
    std::vector<std::string> addresses;
    // The list's result is a single string with the addresses joined by commas.
    std::stringstream parts(record.result);
    for (std::string part; std::getline(parts, part, ',');)
        addresses.push_back(part);
    ASSERT_EQ(addresses.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        std::regex key("/korvindk/image/" + std::to_string(i) + R"(_1704096000000_[0-9a-f]{16}_ios\.png)");
        EXPECT_TRUE(std::regex_match(pathOf(addresses[i]), key)) << addresses[i];
    }
    EXPECT_EQ(showTimes(), 0);
}

TEST_F(Uploads, AFailingPictureEndsTheListOnceWithTheFailureText)
{
    // Position 1 fails at once, position 2 is held back, and position 0 gets the store's ordinary
    // answer, so one picture is still under way when the list fails.
    server.reply("PUT", "/korvindk/image/1_*", devserver::Reply::json("<Error/>", 500));
    server.reply("PUT", "/korvindk/image/2_*", held("", "late"));
    UploadRecord record;
    int calls = 0;
    apiClients().uploads.QCloudFileUploadListObject({ picture(1), picture(2), picture(3) }, [&](bool ok, const std::string& text) {
        ++calls;
        record.handle()(ok, text);
    });
    ASSERT_TRUE(waitFor(record));
    // The third request must have reached the server before its gate is opened; only then does it
    // finish after the failure has been reported.
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return server.heldCount() == 1; }, 20));
    server.release("late");
    ASSERT_TRUE(core::RunLoop::main().pumpUntil([&] { return client->http().activeCount() == 0; }, 20));
    // Runs callbacks still queued once the last transfer is over, so a second report would be
    // counted before the check below.
    core::RunLoop::main().runPending();

    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(record.success);
    EXPECT_EQ(record.result, "上传失败");
    EXPECT_EQ(showTimes(), 0);
}

TEST_F(Uploads, RefusedCredentialsFailAPicture)
{
    // The client keeps signing with key-secret, so the signatures no longer match what the store
    // expects.
    server.requireObjectSignature("key-id", "another-secret");
    UploadRecord record;
    apiClients().uploads.QCloudFileUploadObject(picture(1), record.handle());
    ASSERT_TRUE(waitFor(record));
    EXPECT_FALSE(record.success);
    EXPECT_EQ(record.result, "上传失败");
    EXPECT_TRUE(server.objectPaths().empty());
    EXPECT_EQ(showTimes(), 0);
}

TEST_F(Uploads, AVideoKeepsItsFileNameAtTheEndOfItsKey)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    auto dir = std::filesystem::temp_directory_path() / ("firna-video-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "deep" / "folder");
    auto file = dir / "deep" / "folder" / "run 1.mp4";
    std::ofstream(file, std::ios::binary) << std::string(200000, 'v');
    UploadRecord record;
    apiClients().uploads.QCloudFileUploadVideoObject("file://" + file.string(), record.handle());
    ASSERT_TRUE(waitFor(record));
    UploadRecord missing;
    apiClients().uploads.QCloudFileUploadVideoObject((dir / "gone.mp4").string(), missing.handle());
    ASSERT_TRUE(waitFor(missing));
    // Both uploads are over, so the files are no longer needed. Cleaning up ahead of the checks
    // means a failed one does not leave the folder behind.
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(record.success);
    std::regex key(R"(/korvindk/video/[0-9a-f]{16}_run%201\.mp4)");
    EXPECT_TRUE(std::regex_match(pathOf(record.result), key)) << record.result;
    auto paths = server.objectPaths();
    ASSERT_EQ(paths.size(), 1u);
    // The last 10 characters are the name with its underscore. The stored path has a real space
    // where the public address has %20, and the folders deep/folder are gone.
    EXPECT_EQ(paths[0].substr(paths[0].size() - 10), "_run 1.mp4");
    EXPECT_EQ(server.object(paths[0])->size(), 200000u);
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.result, "上传失败");
    EXPECT_EQ(showTimes(), 0);
}

}

namespace {

// A picture over the size limit, a cut one or none at all is never sent as an empty object: the
// upload is refused before anything leaves, saying why.
TEST_F(Uploads, APictureThatGivesNoBytesIsRefusedBeforeAnythingIsSent)
{
    // Long but thin: 8193 by 2 pixels at 4 bytes each is 65544 bytes, so going over the limit
    // costs little memory.
    auto huge = ui::Image::fromPixels(8193, 2, std::vector<uint8_t>(8193 * 2 * 4, 0x80));
    ASSERT_TRUE(huge && huge->exceedsPictureLimit());
    // A photo whose file was cut short: its header reads, its pixels do not.
    const std::vector<uint8_t> noise = testing_support::noiseBytes(64 * 64 * 4, 1);
    const std::string jpeg = ui::encodeJpeg(64, 64, noise.data(), 90);
    auto cut = ui::Image::fromData(jpeg.substr(0, jpeg.size() * 6 / 10));
    // The image object still comes into being; the damage shows only when its pixels are needed,
    // which is the case the upload has to catch.
    ASSERT_TRUE(cut);
    struct Case {
        const char* name;
        std::function<void(Api::UploadHandle)> upload;
        const char* text;
    };
    const char* tooLarge = "图片太大，请选择较小的图片";
    const char* unreadable = Api::kPictureUnreadableText;
    const Case cases[] = {
        { "one picture over the limit", [&](Api::UploadHandle h) { apiClients().uploads.QCloudFileUploadObject(huge, h); }, tooLarge },
        { "no picture", [&](Api::UploadHandle h) { apiClients().uploads.QCloudFileUploadObject(nullptr, h); }, unreadable },
        { "a cut picture", [&](Api::UploadHandle h) { apiClients().uploads.QCloudFileUploadObject(cut, h); }, unreadable },
        { "a list with one over the limit", [&](Api::UploadHandle h) { apiClients().uploads.QCloudFileUploadListObject({ picture(1), huge, picture(3) }, h); },
            tooLarge },
        { "a list with one cut", [&](Api::UploadHandle h) { apiClients().uploads.QCloudFileUploadListObject({ picture(1), cut }, h); }, unreadable },
    };
    // The two list cases begin with a good picture. Since no request may arrive at all, the whole
    // list has to be checked before its first picture is sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UploadRecord record;
        c.upload(record.handle());
        ASSERT_TRUE(waitFor(record));
        EXPECT_EQ(record.calls, 1);
        EXPECT_FALSE(record.success);
        EXPECT_EQ(record.result, c.text);
    }
    core::RunLoop::main().runPending();
    EXPECT_TRUE(server.requests().empty()) << "not one byte was stored";
}

}
