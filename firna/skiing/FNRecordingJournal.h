#pragma once

#include "firna/skiing/FNSkiingSession.h"
#include "firna/snowmap/FNSelectLocationModel.h"
#include "platform/core/Json.h"
#include "platform/location/Location.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class Timer;
}

// The body of "userSkiingRecord/insert" for a session: its track, figures, times and resort.
core::Json FNSkiingRecordBody(const FNSkiingSession& session, const std::string& startTime, const std::string& endTime,
    const std::optional<FNSelectLocationModel>& resort);

// What a recording leaves in the data folder so that a kill or a failed upload loses nothing: an
// append-only file (recordings/<start>.jsonl) of the session's start, every fix the track step
// saw, every altitude the drop step saw, the resort once known, pauses and the end. Lines are
// kept in memory and written at least every 10 s and at every pause or end; a torn last line is
// ignored when read. The session's figures are rebuilt by feeding the same steps again.
//
// The file goes once the server has taken the session (a 200), or when the user leaves a
// recording they never ended. At the next start `sendPending` finishes every journal left
// (its end is its last fix) and uploads it through the same request and rules as the end of a
// recording (under 10 m is not sent, and the journal goes); a refused or failed upload keeps it
// for the start after and is said once. A journal left empty (nothing of it could be written)
// is a session lost: it goes, and that is said.
class FNRecordingJournal {
public:
    static constexpr double kFlushInterval = 10.0; // seconds of clock time
    static constexpr double kShortestSession = 10.0; // metres

    // The folder of the journals, in the data folder.
    static std::string folder();

    // Starts a journal for a session begun at `startTime`.
    static std::unique_ptr<FNRecordingJournal> begin(const std::string& startTime);
    ~FNRecordingJournal();

    void addFix(const loc::Location& fix);
    void addAltitude(double altitude);
    void setResort(const FNSelectLocationModel& resort);
    // A pause (the session's end time so far) or the end the user asked for: written at once.
    void pause(const std::string& endTime);
    void resume();
    void ended(const std::string& endTime);
    // The server took the session, or the user left it without ending it: the file goes.
    void remove();
    // Writes what is waiting.
    void flush();
    const std::string& path() const { return m_path; }
    // False while the journal cannot be written (a full disk, an unusable recordings folder):
    // what waits is kept in memory and written at the next flush that can (a folder with
    // something else in the file's place is never tried again).
    bool usable() const { return !m_unusable && !m_failing; }
    // Called when a write fails after the journal was usable (once each time it stops being).
    std::function<void()> onWriteFailure;
    // The most bytes kept waiting for a disk that cannot take them: past it the session is no
    // longer journalled.
    static constexpr size_t kMostWaitingBytes = 32u * 1024 * 1024;
    // Said at the start after a recording none of which reached the disk (the disk was full
    // from its start and the run was killed).
    static constexpr const char* kLostText = "上次的滑雪记录未能保存";

    // A journal read back.
    struct Recovered {
        std::string path;
        std::string startTime;
        std::string endTime; // the last fix's time (the start when there is none)
        std::string owner; // who recorded it (a digest of the signed-in phone number)
        FNSkiingSession session;
        std::optional<FNSelectLocationModel> resort;
        size_t fixes = 0;
    };
    // Nothing when the file holds no readable start.
    static std::optional<Recovered> read(const std::string& path);
    // The journals left in the folder (none open by a live recording), oldest first.
    static std::vector<std::string> pending();
    // Uploads every pending journal of the signed-in user; `say` hears one sentence when any
    // upload was refused or failed (once a call).
    static void sendPending(std::function<void(const std::string&)> say);
    // The owner digest of the signed-in user: an HMAC of the phone number under a key made once
    // per data folder and kept in the keychain ("" when nobody is signed in or no key can be kept).
    static std::string currentOwner();
    // Whether a journal naming `owner` was recorded by the signed-in user (or names nobody);
    // journals from before the keyed digest are recognised by their old digest.
    static bool recordedByCurrentUser(const std::string& owner);

private:
    explicit FNRecordingJournal(std::string path);
    void append(const core::Json& line, bool now);
    void writeFailed(int error);

    std::string m_path;
    std::string m_waiting;
    std::shared_ptr<core::Timer> m_timer;
    bool m_removed = false;
    bool m_unusable = false;
    bool m_failing = false;
};
