#include "platform/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace core {

namespace {
    std::mutex g_logMutex;
    LogSink& sinkSlot()
    {
        static LogSink sink;
        return sink;
    }
}

void logLine(std::string_view line)
{
    // The sink is called under the lock: setLogSink (a LogCapture going away) then waits for a
    // line being written into the sink it replaces, and lines from several threads reach a sink
    // one at a time. A sink therefore must not log itself.
    std::lock_guard lock(g_logMutex);
    if (const LogSink& sink = sinkSlot()) {
        sink(std::string(line));
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(size));
    }
    va_end(args);
    logLine(text);
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard lock(g_logMutex);
    LogSink previous = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return previous;
}

LogCapture::LogCapture()
{
    m_previous = setLogSink([this](const std::string& line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
    });
}

LogCapture::~LogCapture()
{
    setLogSink(std::move(m_previous));
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

std::string LogCapture::text() const
{
    std::lock_guard lock(m_mutex);
    std::string all;
    for (auto& l : m_lines) {
        all += l;
        all += '\n';
    }
    return all;
}

bool LogCapture::contains(std::string_view fragment) const
{
    std::lock_guard lock(m_mutex);
    for (auto& l : m_lines)
        if (l.find(fragment) != std::string::npos)
            return true;
    return false;
}

}
