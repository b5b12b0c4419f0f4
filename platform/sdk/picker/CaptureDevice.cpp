/*
 * Keeps one replaceable camera object whose state the setters inject and whose methods then answer
 * from. A camera takes its authorisation from the configured start text when it is constructed,
 * and an access request can settle it later. Photos and movies are handed back directly, while
 * video frames travel through the main loop to watchers held by weak pointers. The torch follows a
 * lock flag that has to be taken first.
 */
#include "platform/sdk/picker/CaptureDevice.h"

#include "platform/core/RunLoop.h"

#include "platform/core/Settings.h"
#include "platform/sdk/picker/ImageCropping.h"
#include "platform/storage/AppFolders.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace picker {

namespace {

    std::shared_ptr<CaptureDevice>& slot()
    {
        static std::shared_ptr<CaptureDevice> instance;
        return instance;
    }

}

CaptureDevice& CaptureDevice::shared()
{
    auto& instance = slot();
    if (!instance)
        instance = std::make_shared<CaptureDevice>();
    return *instance;
}

void CaptureDevice::install(std::shared_ptr<CaptureDevice> instance)
{
    // The old camera is released here unless someone else shares it, so callers should ask
    // shared() again after a swap rather than keep its reference.
    slot() = instance ? std::move(instance) : std::make_shared<CaptureDevice>();
}

namespace {
    core::Configured<core::TextSource>& startAuthorization()
    {
        static core::Configured<core::TextSource> configured;
        return configured;
    }
}

void CaptureDevice::setStartAuthorization(core::TextSource name)
{
    startAuthorization().set(std::move(name));
}

CaptureDevice::CaptureDevice()
    : m_status(statusFromText(core::read(startAuthorization().get())))
{
}

AuthorizationStatus CaptureDevice::statusFromText(const std::string& text)
{
    if (text == "denied")
        return AuthorizationStatus::Denied;
    if (text == "restricted")
        return AuthorizationStatus::Restricted;
    if (text == "notDetermined")
        return AuthorizationStatus::NotDetermined;
    return AuthorizationStatus::Authorized;
}

AuthorizationStatus CaptureDevice::authorizationStatusForVideo() const
{
    return m_status;
}

void CaptureDevice::requestAccessForVideo(const std::function<void(bool granted)>& completion)
{
    // Only an undecided status is changed, and the decision sticks: after a refusal, a second
    // request reports false even if the access answer has since been set to true.
    if (m_status == AuthorizationStatus::NotDetermined)
        m_status = m_accessAnswer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    if (completion)
        completion(m_status == AuthorizationStatus::Authorized);
}

ui::ImagePtr CaptureDevice::capturePhoto() const
{
    if (m_nextPhoto)
        return m_nextPhoto;
    // Built on the first call that has no injected photo; later calls, from whichever camera
    // object, share the same picture.
    static const ui::ImagePtr demo = gradientImage(1280, 960, ui::Color::rgb255(0x3D, 0xA2, 0xFB), ui::Color::rgb255(0xF2, 0xF5, 0xF8));
    return demo;
}

}

namespace picker {

void CaptureDevice::showFrame(ui::ImagePtr frame)
{
    // Dropping a token leaves an expired entry behind, so the list is pruned here before the frame
    // is posted, one task per remaining watcher.
    std::erase_if(m_watchers, [](auto& w) { return w.expired(); });
    for (auto& weak : m_watchers)
        core::RunLoop::main().post([weak, frame] {
            // The token may have been dropped between posting and running; then the handler is
            // skipped. Otherwise the lock keeps the watcher alive until its handler returns.
            if (auto w = weak.lock())
                w->handler(frame);
        });
}

std::shared_ptr<void> CaptureDevice::watchFrames(FrameHandler handler)
{
    auto watcher = std::make_shared<Watcher>(Watcher { std::move(handler) });
    m_watchers.push_back(watcher);
    return watcher;
}

size_t CaptureDevice::watcherCount() const
{
    size_t n = 0;
    for (auto& w : m_watchers)
        n += !w.expired();
    return n;
}

bool CaptureDevice::lockForConfiguration()
{
    if (m_lockRefused)
        return false;
    m_locked = true;
    return true;
}

void CaptureDevice::setTorchMode(bool on)
{
    // Without the lock, or on a camera with no torch, the request is ignored and torchOn() keeps
    // its earlier value.
    if (m_locked && hasTorch)
        m_torchOn = on;
}

}

namespace picker {

std::string CaptureDevice::recordMovie() const
{
    if (m_nextMovie.empty())
        return "";
    // The copy goes into the app's own cache folder: a shared temporary folder lets another
    // user of the machine plant a file or a link under the name it would take.
    const std::string cache = storage::AppFolders::cacheDirectory();
    if (cache.empty())
        return "";
    std::error_code error;
    const std::filesystem::path source(m_nextMovie);
    const auto folder = std::filesystem::path(cache) / "Camera";
    std::filesystem::create_directories(folder, error);
    if (error)
        return "";
    static std::atomic<int> counter { 0 };
    // The process id keeps two running programs apart and the atomic counter keeps calls within
    // one apart: process 4711 copying a ".MOV" file first gets "recording-4711-1.MOV".
    const auto target = folder / ("recording-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + source.extension().string());
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
    return error ? std::string() : target.string();
}

}
