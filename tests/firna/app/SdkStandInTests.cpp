// The vendor stand-ins the app's start-up and entry points talk to.
#include "TestClock.h"
#include "firna/app/MovieFixture.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/sdk/media/ExportSession.h"
#include "platform/sdk/media/ImageGenerator.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/sdk/wechat/WeChatApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace {

struct Recorder : wechat::ResponseDelegate {
    std::vector<std::pair<wechat::ResponseKind, int>> kinds;
    std::string lastErrStr, lastCode;
    void onResp(const wechat::BaseResponse& response) override
    {
        kinds.emplace_back(response.kind(), response.errCode);
        lastErrStr = response.errStr;
        // Only an authorization answer carries a code, so lastCode keeps its earlier value when a
        // payment answer follows.
        if (auto auth = dynamic_cast<const wechat::AuthResponse*>(&response))
            lastCode = auth->code;
    }
};

TEST(WeChatStandIn, HandlesOnlyItsOwnAnswersAfterRegistration)
{
    wechat::WeChatApi api;
    Recorder recorder;
    // The message holds a space, an ampersand and Chinese text, so it comes back whole only if
    // building and parsing the URL agree on the escaping. A raw & would cut it short.
    std::string url = wechat::WeChatApi::paymentResponseURL("wx123", -1, "余额不足 & more");
    EXPECT_FALSE(api.handleOpenURL(url, &recorder)) << "not registered yet";
    EXPECT_FALSE(api.registerApp("", ""));
    EXPECT_FALSE(api.isRegistered());

    ASSERT_TRUE(api.registerApp("wx123", "https://links.example/app/"));
    // The same URL was refused above, so registration alone makes the difference.
    EXPECT_TRUE(api.handleOpenURL(url, &recorder));
    ASSERT_EQ(recorder.kinds.size(), 1u);
    EXPECT_EQ(recorder.kinds[0], std::make_pair(wechat::ResponseKind::Payment, -1));
    EXPECT_EQ(recorder.lastErrStr, "余额不足 & more");

    EXPECT_TRUE(api.handleOpenURL("wx123://oauth?code=C0DE&state=s", &recorder));
    // This URL carries no error number, and the answer then reports 0.
    EXPECT_EQ(recorder.kinds.back(), std::make_pair(wechat::ResponseKind::Authorization, 0));
    EXPECT_EQ(recorder.lastCode, "C0DE");

    // Two separate refusals: another app's scheme, then the right scheme with an action that is
    // not known.
    EXPECT_FALSE(api.handleOpenURL("wx999://pay/?ret=0", &recorder));
    EXPECT_FALSE(api.handleOpenURL("wx123://unknown", &recorder));

    ui::UserActivity link;
    // A universal link must begin with the link given at registration, followed by the app id. The
    // later link has the same tail on another host and is refused.
    link.webpageURL = "https://links.example/app/wx123/pay/?ret=-2";
    EXPECT_TRUE(api.handleOpenUniversalLink(link, &recorder));
    EXPECT_EQ(recorder.kinds.back(), std::make_pair(wechat::ResponseKind::Payment, -2));
    link.webpageURL = "https://elsewhere.example/wx123/pay/?ret=0";
    EXPECT_FALSE(api.handleOpenUniversalLink(link, &recorder));
    // Two payments and one authorization; the four refused calls added nothing.
    EXPECT_EQ(recorder.kinds.size(), 3u);
}

TEST(OneClickStandIn, CarrierNameFromSettingOrInjection)
{
    oneclick::OneClickLogin service;
    core::Settings::set("FIRNA_CARRIER_NAME", "");
    EXPECT_FALSE(service.currentCarrierName().has_value());
    core::Settings::set("FIRNA_CARRIER_NAME", "中国移动");
    EXPECT_EQ(service.currentCarrierName(), std::optional<std::string>("中国移动"));
    // The setting still names a carrier here, so an injected value, even an absent one, wins over
    // it.
    service.setCarrierName(std::nullopt);
    EXPECT_FALSE(service.currentCarrierName().has_value());
    core::Settings::clear("FIRNA_CARRIER_NAME");
}

// ---- media ----

using movie_fixture::box;
using movie_fixture::quickTimeMovie;

class MediaStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("media-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& bytes)
    {
        auto path = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir;
};

// The box at a path of types under the movie header ("trak/mdia/minf/stbl/stco").
const media::Box* boxAt(const media::MovieFile& file, const std::vector<std::string>& path)
{
    // Walks down one type at a time, taking the first child that matches, and gives null as soon
    // as a step is missing. The result points into `file`, which must outlive it.
    const media::Box* at = file.topLevel("moov");
    for (const auto& type : path) {
        if (!at)
            return nullptr;
        auto child = std::find_if(at->children.begin(), at->children.end(), [&](const media::Box& b) { return b.type == type; });
        at = child == at->children.end() ? nullptr : &*child;
    }
    return at;
}

std::shared_ptr<media::ExportSession> exportTo(std::shared_ptr<media::Asset> asset, const std::string& path, bool fastStart)
{
    auto session = media::ExportSession::create(std::move(asset), media::kPresetPassthrough);
    session->outputURL = path;
    session->outputFileType = media::kFileTypeMPEG4;
    session->shouldOptimizeForNetworkUse = fastStart;
    std::promise<void> done;
    // The callback refers to the local promise, so the function may not return before it has run.
    // It must also come on failure, and not depend on this thread's run loop, because the wait has
    // no time limit.
    session->exportAsynchronously([&] { done.set_value(); });
    done.get_future().wait();
    return session;
}

TEST_F(MediaStandIn, PassThroughExportMovesHeaderFirstAndKeepsOffsetsRight)
{
    // The camera's movie has its header last.
    auto source = write("clip.mov", quickTimeMovie(90, 4, 2, 3));
    auto asset = media::Asset::assetWithURL("file://" + source);
    ASSERT_TRUE(asset->isReadable()) << asset->error();
    EXPECT_EQ(asset->file()->majorBrand(), "qt  ");
    auto presets = media::exportPresetsCompatibleWithAsset(*asset);
    EXPECT_NE(std::find(presets.begin(), presets.end(), media::kPresetHighestQuality), presets.end());

    struct Case {
        const char* name;
        bool fastStart;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        { "fast.mp4", true, { "ftyp", "moov", "mdat" } },
        { "plain.mp4", false, { "ftyp", "mdat", "moov" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = exportTo(asset, (dir / c.name).string(), c.fastStart);
        ASSERT_EQ(session->status(), media::ExportStatus::Completed) << session->error();
        std::string err;
        auto out = media::MovieFile::read(session->outputURL, err);
        ASSERT_TRUE(out) << err;
        EXPECT_EQ(out->majorBrand(), "mp42");
        std::vector<std::string> order;
        // Padding boxes are left out, so the order test does not depend on whether the writer
        // reserves space.
        for (const auto& b : out->boxes())
            if (b.type != "free")
                order.push_back(b.type);
        EXPECT_EQ(order, c.order);
        // The chunk offset follows the frame to its new place; the turn and the length stay.
        const media::Box* stco = boxAt(*out, { "trak", "mdia", "minf", "stbl", "stco" });
        ASSERT_TRUE(stco);
        // The payload starts with four bytes of version and flags and four of entry count, so the
        // first chunk offset is at 8. In the source it is 20 + 8 + 16 = 44: file type box, media
        // data header, filler. With the header moved in front, 44 would no longer hit the frame.
        uint32_t offset = media::readU32(out->bytes(), stco->payloadOffset() + 8);
        ASSERT_LT(offset + 8, out->bytes().size());
        // A PNG file starts with one non-text byte and then the letters PNG, hence the offset plus
        // 1.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out->bytes()[offset + 1]), 3), "PNG");
        EXPECT_EQ(out->preferredRotation(), 90);
        EXPECT_NEAR(out->duration(), 3, 0.05);
    }
    // A second export to the same file fails: the output is never overwritten.
    const auto before = std::filesystem::file_size(dir / "fast.mp4");
    // Uses the asset and path of the first case again; the size compared below shows that the
    // refused export left the finished file alone.
    auto again = exportTo(asset, (dir / "fast.mp4").string(), true);
    EXPECT_EQ(again->status(), media::ExportStatus::Failed);
    EXPECT_EQ(again->error(), "output file exists");
    EXPECT_EQ(std::filesystem::file_size(dir / "fast.mp4"), before);
}

TEST_F(MediaStandIn, UnreadableFilesOfferNoPresetAndFailExport)
{
    // The second box announces 0x50 = 80 bytes but ends after its 8-byte header, and no movie
    // header follows.
    auto source = write("broken.mov", box("ftyp", "qt  ") + std::string("\0\0\0\x50mdat", 8));
    auto asset = media::Asset::assetWithURL(source);
    EXPECT_FALSE(asset->isReadable());
    EXPECT_TRUE(media::exportPresetsCompatibleWithAsset(*asset).empty());
    EXPECT_FALSE(media::Asset::assetWithURL((dir / "missing.mov").string())->isReadable());
    EXPECT_FALSE(media::Asset::assetWithURL("https://example.com/a.mov")->isReadable());

    // A session is created even for an unreadable asset; the failure is reported through the
    // status once the callback has come.
    auto session = media::ExportSession::create(asset, media::kPresetPassthrough);
    session->outputURL = (dir / "x.mp4").string();
    session->outputFileType = media::kFileTypeMPEG4;
    std::promise<void> done;
    session->exportAsynchronously([&] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(session->status(), media::ExportStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.mp4"));
}

TEST_F(MediaStandIn, ThumbnailIsTheFirstPictureTurnedAndBounded)
{
    auto asset = media::Asset::assetWithURL(write("tall.mov", quickTimeMovie(90, 400, 100)));
    auto generator = media::ImageGenerator::create(asset);
    // Without the turn the 400 × 100 frame would be bounded to 200 × 50 instead.
    generator->appliesPreferredTrackTransform = true;
    generator->maximumWidth = 200;
    generator->maximumHeight = 200;
    std::string err;
    // The movie was made without a length, so its frame shows for 20 of 600 units, 1/30 s. The
    // time asked for is the very end of that span and must still give the picture.
    auto image = generator->copyImage(1.0 / 30, err);
    ASSERT_TRUE(image) << err;
    EXPECT_EQ(image->width, 50); // 100 × 400 after the quarter turn, bounded by 200
    EXPECT_EQ(image->height, 200);
    EXPECT_EQ(image->rgba[0], 200);

    // A movie header with no track inside: the generator is still created, and asking it for a
    // picture gives none.
    auto noFrame = media::ImageGenerator::create(media::Asset::assetWithURL(write("none.mov", box("moov", "") + box("mdat", "xxxx"))));
    EXPECT_FALSE(noFrame->copyImage(0, err));
}

}
