#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The one log function: plain console lines (standard error), no levels, no file.
// Never pass tokens, passwords, codes, signatures or request parameters.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(std::string_view line);

using LogSink = std::function<void(const std::string& line)>;
// Replaces where lines go; returns the previous sink. An empty sink restores the console.
LogSink setLogSink(LogSink sink);

// Captures every line logged while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    std::string text() const;
    bool contains(std::string_view fragment) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    LogSink m_previous;
};

}
