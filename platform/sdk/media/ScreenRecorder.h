#pragma once

#include "platform/core/Settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace media {

class VideoWriter;

// The system's screen recorder: while it records, the app's window is drawn 30 times a second
// (on the clock) into a movie (H.264 in MPEG-4, the phone's pixels, no sound) in the data
// folder's "ScreenRecordings"; the frames are encoded on a thread of the recording's own while
// the next ones are drawn. Whether recording is possible ("available", the default, or
// "unavailable") and how the person answers the system's question at each start ("allow", the
// default, or "deny") are the phone's, read when needed (setPhoneSettings).
// Handlers run on the main loop.
class ScreenRecorder {
public:
    static ScreenRecorder& shared();
    // The phone's side, read at each start: whether it can record ("unavailable": not) and how
    // the person answers ("deny": refuses).
    struct PhoneSettings {
        core::TextSource availability;
        core::TextSource answer;
    };
    static void setPhoneSettings(PhoneSettings settings);
    // Stops a recording without a movie and forgets everything (tests, a new run).
    static void reset();

    bool isAvailable() const;
    bool isRecording() const { return m_recording; }
    // Starts recording; the handler gets an error text, or nothing when it started.
    void startRecording(std::function<void(std::optional<std::string> error)> handler);
    // Stops; the handler gets the movie's file URL ("file://…"), or an error text.
    void stopRecording(std::function<void(std::string movieURL, std::optional<std::string> error)> handler);

    // The frames the running recording has taken so far.
    int framesRecorded() const;

private:
    struct Session;
    std::shared_ptr<Session> m_session;
    bool m_recording = false;
};

}
