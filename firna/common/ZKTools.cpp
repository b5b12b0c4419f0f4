/*
 * Keeps the signed-in user's profile and bound helmet in one shared object, and gives screens
 * tools for level colours, video thumbnails, size and duration texts and movie conversion. The
 * shared object lives behind slot(), which both shareInstance and install go through. Setters
 * replace whole snapshots, and UserDefaulatsRemove drops them at log-out. Thumbnails and
 * conversions finish in a callback after the call has returned, unless they can be settled at
 * once; a new thumbnail goes back to the main loop before it is stored or shown.
 */
#include "firna/common/ZKTools.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserHelmetModel.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/media/ExportSession.h"
#include "platform/sdk/media/ImageGenerator.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace {

// Hands out the pointer itself by reference, so that install can swap the object in place. The
// first call creates the object.
std::shared_ptr<ZKTools>& slot()
{
    static std::shared_ptr<ZKTools> instance = std::make_shared<ZKTools>();
    return instance;
}

}

ZKTools& ZKTools::shareInstance()
{
    return *slot();
}

// A reference taken from shareInstance() earlier points into the old object, which is destroyed
// here unless another shared_ptr still holds it. Fetch the instance again after a swap.
void ZKTools::install(std::shared_ptr<ZKTools> instance)
{
    slot() = instance ? std::move(instance) : std::make_shared<ZKTools>();
}

ZKTools::ZKTools()
{
    static const char* const kLevelColors[] = { "#A0C728", "#6583FC", "#16BAB5", "#FFA705", "#FC5B9C", "#14A881",
        "#3574F2", "#159CB7", "#E8832A", "#BA546A", "#40A447", "#3DA2FB", "#F05B32", "#FF6666", "#B45A3D", "#007B80",
        "#6E08FC", "#FF6A01", "#FFC300", "#FB3747" };
    for (const char* hex : kLevelColors)
        m_levelColorList.push_back(colorWithHexString(hex));
}

// Makes a new object from the model instead of changing the old one, so a caller still holding a
// pointer from UserInfo() goes on reading the profile it was given.
void ZKTools::setUserInfo(const FNUserInfoModel& model)
{
    m_userInfo = std::make_shared<const FNUserInfoModel>(model);
}

void ZKTools::setHelmetModel(const FNUserHelmetModel& model)
{
    m_helmetModel = std::make_shared<const FNUserHelmetModel>(model);
}

std::optional<ui::Color> ZKTools::levelColor(const std::string& levelSort) const
{
    // The fallback 0 lies below the first level, so it ends as nullopt in the check below.
    int64_t level = core::integerOf(core::Json(levelSort), 0);
    // The range is checked while the number is still signed: after the cast, level 0 would wrap to
    // a huge index. Level 1 gives "#A0C728", level 20 gives "#FB3747" and level 21 gives nothing.
    if (level < 1 || level > static_cast<int64_t>(m_levelColorList.size()))
        return std::nullopt;
    return m_levelColorList[static_cast<size_t>(level - 1)];
}

void ZKTools::UserDefaulatsRemove()
{
    LPUserDefaults::removeValueWithKey("LoginToken");
    LPUserDefaults::saveValue("0", "LoginStatus");
    LPUserDefaults::saveValue("", "userPhone");
    auto& tools = shareInstance();
    // Resetting gives up only this object's hold. A screen that still has the pointer keeps the
    // old profile alive until it lets go.
    tools.m_userInfo.reset();
    tools.m_helmetModel.reset();
    im::IMManager::shared().logout(nullptr, nullptr);
}

namespace {
// An address as an absolute text: a web or file address stays; a file path becomes a file
// address of its absolute path.
std::string absoluteAddress(const std::string& address)
{
    if (address.find("://") != std::string::npos)
        return address;
    if (!address.empty() && address[0] == '/')
        return "file://" + address;
    std::error_code error;
    auto absolute = std::filesystem::absolute(address, error);
    return "file://" + (error ? address : absolute.lexically_normal().string());
}
}

void ZKTools::getVideoThumbnailWithUrl(const std::string& videoUrl, const std::shared_ptr<ui::ImageView>& imageView)
{
    if (videoUrl.empty()) {
        core::logLine("WARNING:videoUrl为空");
        return;
    }
    // The cache knows the video by its address's absolute text, in memory and on disk, so a
    // restart finds the frame made before.
    const std::string key = absoluteAddress(videoUrl);
    // A hit is shown before the method returns, so no generator is started for it.
    if (auto cached = ui::ImageCache::shared().imageFromCache(key)) {
        if (imageView)
            imageView->setImage(cached);
        return;
    }
    auto generator = media::ImageGenerator::create(media::Asset::assetWithURL(videoUrl));
    generator->appliesPreferredTrackTransform = true;
    generator->maximumWidth = 200;
    generator->maximumHeight = 200;
    // A weak reference lets the screen close while the frame is being made; the unfinished work
    // does not keep its image view alive.
    std::weak_ptr<ui::ImageView> weakView = imageView;
    generator->generateImageAsynchronously(1.0 / 30, [key, weakView](media::GeneratorResult result, std::shared_ptr<media::Image> image, const std::string&) {
        if (result != media::GeneratorResult::Succeeded || !image)
            return;
        std::string png = media::pngData(*image);
        core::RunLoop::main().post([key, weakView, png]() {
            // Stored before the view is looked up, so the frame is kept for the next request even
            // when the view has gone.
            ui::ImageCache::shared().store(key, png);
            // Decoding the PNG is the fallback, so showing the picture does not depend on the
            // memory cache holding it.
            auto picture = ui::ImageCache::shared().imageFromMemory(key);
            if (!picture)
                picture = ui::Image::fromData(png);
            if (auto view = weakView.lock())
                view->setImage(picture);
        });
    });
}

std::string ZKTools::convertFileSize(int64_t size)
{
    // These powers of two are exact in a float, so the casts below give exact limits. The largest
    // unit is tested first.
    const float kb = 1024, mb = kb * 1024, gb = mb * 1024;
    char text[64];
    if (size >= static_cast<int64_t>(gb)) {
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(size / gb));
    } else if (size >= static_cast<int64_t>(mb)) {
        float m = size / mb;
        // The decimal is dropped above 100: 1.5 MB prints as "1.5 MB", exactly 100 MB as "100.0
        // MB" and 250 MB as "250 MB".
        std::snprintf(text, sizeof text, m > 100 ? "%.0f MB" : "%.1f MB", static_cast<double>(m));
    } else if (size >= static_cast<int64_t>(kb)) {
        float k = size / kb;
        std::snprintf(text, sizeof text, k > 100 ? "%.0f KB" : "%.1f KB", static_cast<double>(k));
    } else {
        std::snprintf(text, sizeof text, "%" PRId64 " B", size);
    }
    return text;
}

// Picks the shortest form that fits: 75 gives "01:15" and 3661 gives "01:01:01". Two digits are a
// minimum width, so 360000 seconds print as "100:00:00".
std::string ZKTools::convertTimeSecond(int64_t seconds)
{
    char text[64];
    if (seconds <= 59)
        std::snprintf(text, sizeof text, "00:%02" PRId64, seconds);
    else if (seconds <= 3599)
        std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, seconds / 3600, seconds % 3600 / 60, seconds % 60);
    return text;
}

void ZKTools::movFileTransformToMP4WithSourceUrl(const std::string& sourceUrl, std::function<void(const std::string& outputPath)> completion)
{
    auto asset = media::Asset::assetWithURL(sourceUrl);
    auto presets = media::exportPresetsCompatibleWithAsset(*asset);
    std::string list;
    for (auto& preset : presets)
        list += (list.empty() ? "" : ", ") + preset;
    core::log("(%s)", list.c_str());

    // The highest-quality preset only decides whether the movie is accepted; the export itself
    // uses the passthrough preset.
    bool highest = false;
    for (auto& preset : presets)
        highest = highest || preset == media::kPresetHighestQuality;
    if (!highest) {
        // Nothing to export; the caller still hears about it.
        core::logLine("AVAssetExportSessionStatusFailed");
        // This call happens before the method returns, on the caller's own thread, unlike the
        // calls made when an export ends.
        if (completion)
            completion("");
        return;
    }

    auto session = media::ExportSession::create(asset, media::kPresetPassthrough);
    // Whole seconds of the app's clock, turned into local time, name the file: 5 March 2024,
    // 14:07:09 gives "20240305140709.mp4".
    time_t now = static_cast<time_t>(std::floor(core::Clock::shared().now()));
    struct tm local { };
    localtime_r(&now, &local);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d%H%M%S", &local);
    std::string outputPath = storage::AppFolders::documentsDirectory() + "/" + name + ".mp4";
    core::log("output File Path : %s", outputPath.c_str());
    session->outputURL = outputPath;
    session->outputFileType = media::kFileTypeMPEG4;
    session->shouldOptimizeForNetworkUse = true;
    // Capturing the session keeps it alive until its final status has been read.
    session->exportAsynchronously([session, outputPath, completion = std::move(completion)]() {
        switch (session->status()) {
        case media::ExportStatus::Completed: {
            std::error_code error;
            // A size that cannot be read is logged as 0 and does not turn a completed export into
            // a failure.
            auto bytes = std::filesystem::file_size(outputPath, error);
            core::log("mp4 file size:%lf MB", error ? 0.0 : static_cast<double>(bytes) / 1024 / 1024);
            if (completion)
                completion(outputPath);
            // Returning here skips the failure call after the switch, which keeps completion to a
            // single call.
            return;
        }
        case media::ExportStatus::Unknown:
            core::logLine("AVAssetExportSessionStatusUnknown");
            break;
        case media::ExportStatus::Waiting:
            core::logLine("AVAssetExportSessionStatusWaiting");
            break;
        case media::ExportStatus::Exporting:
            core::logLine("AVAssetExportSessionStatusExporting");
            break;
        case media::ExportStatus::Failed:
        case media::ExportStatus::Cancelled:
            core::logLine("AVAssetExportSessionStatusFailed");
            break;
        }
        // Every end other than success is a failure for the waiting caller.
        if (completion)
            completion("");
    });
}
