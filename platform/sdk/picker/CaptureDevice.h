#pragma once

#include "platform/core/Settings.h"

#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace picker {

enum class AuthorizationStatus { NotDetermined,
    Restricted,
    Denied,
    Authorized };

// Stand-in for the phone's camera: whether the app may use it, whether there is one, and the
// picture it takes next. There is no camera on this machine, so the camera "sees" a demo picture
// unless a test or the runner hands it another one.
//
// The starting authorisation comes from the start source (setStartAuthorization: "authorized",
// "denied", "restricted" or "notDetermined"; anything else: authorised), so the runner can show
// what a user who refused the camera sees.
class CaptureDevice {
public:
    static CaptureDevice& shared();
    // Replaces the shared camera (tests); nullptr puts a fresh one in place.
    static void install(std::shared_ptr<CaptureDevice> instance);
    // The name of the authorisation a camera starts with, read as each one is made.
    static void setStartAuthorization(core::TextSource name);

    CaptureDevice();

    // The camera's authorisation for video (pictures) as the system reports it.
    AuthorizationStatus authorizationStatusForVideo() const;
    // The system's question to the user when nothing has been decided; `completion(granted)` runs
    // at once with the answer (granted unless setAccessAnswer said otherwise). A decided status is
    // answered as it stands.
    void requestAccessForVideo(const std::function<void(bool granted)>& completion);

    bool isAvailable() const { return m_available; }

    // The picture the camera takes next: the injected one, else a 1280 × 960 demo picture.
    ui::ImagePtr capturePhoto() const;

    // --- Injection (tests and the runner)
    void setAuthorizationStatus(AuthorizationStatus status) { m_status = status; }
    void setAccessAnswer(bool granted) { m_accessAnswer = granted; }
    void setAvailable(bool available) { m_available = available; }
    void setNextPhoto(ui::ImagePtr photo) { m_nextPhoto = std::move(photo); }
    // The movie file the next recording gives (tests and the runner); "" when none is set.
    void setNextMovie(std::string path) { m_nextMovie = std::move(path); }
    // Records a movie: a copy of the next movie in the temporary folder, keeping its extension
    // (".MOV", ".MP4"); "" when there is none to record.
    std::string recordMovie() const;

    static AuthorizationStatus statusFromText(const std::string& text);

    // --- Video: the frames the camera sees while a session runs, and the torch
    // Shows the camera a picture: every running session hears it, on the main loop.
    void showFrame(ui::ImagePtr frame);
    using FrameHandler = std::function<void(const ui::ImagePtr&)>;
    // Keeps the handler listening for as long as the returned token is held.
    std::shared_ptr<void> watchFrames(FrameHandler handler);
    size_t watcherCount() const;
    bool hasTorch = true;
    bool torchOn() const { return m_torchOn; }
    // Configuration needs the lock (tests can refuse it); the torch changes only while locked.
    bool lockForConfiguration();
    void unlockForConfiguration() { m_locked = false; }
    void setTorchMode(bool on);
    void setLockRefused(bool refused) { m_lockRefused = refused; }

private:
    struct Watcher {
        FrameHandler handler;
    };
    std::vector<std::weak_ptr<Watcher>> m_watchers;
    bool m_torchOn = false;
    bool m_locked = false;
    bool m_lockRefused = false;
    AuthorizationStatus m_status;
    bool m_accessAnswer = true;
    bool m_available = true;
    ui::ImagePtr m_nextPhoto;
    std::string m_nextMovie;
};

}
