/*
 * Puts a writer in front of GLib's default log output that picks out one fatal message, the
 * failure to create a thread, and ends the program through core::cannotGoOn instead. Other
 * messages pass through unchanged.
 */
#include "platform/render/LibraryThreads.h"

#include "platform/core/Threads.h"

#include <cstring>
#include <glib.h>
#include <mutex>
#include <string>
#include <string_view>

namespace render {

namespace {

    // GLib's words when g_thread_new cannot make a thread: "creating thread 'NAME': Error
    // creating thread: REASON".
    constexpr std::string_view kCreating = "creating thread '";
    constexpr std::string_view kError = "': Error creating thread: ";

    // The level is tested as a bit because GLib may set further flags beside it.
    GLogWriterOutput writeLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
    {
        if (level & G_LOG_LEVEL_ERROR) {
            std::string_view domain, message;
            for (gsize i = 0; i < count; ++i) {
                // A length of -1 marks a null-terminated string; other fields may be binary and
                // cannot be read as text.
                if (fields[i].length != -1)
                    continue;
                if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0)
                    domain = static_cast<const char*>(fields[i].value);
                else if (std::strcmp(fields[i].key, "MESSAGE") == 0)
                    message = static_cast<const char*>(fields[i].value);
            }
            if (domain == "GLib" && message.starts_with(kCreating)) {
                std::string_view rest = message.substr(kCreating.size());
                // Without the separator, the whole rest becomes the name and the reason stays
                // empty.
                const size_t end = rest.find(kError);
                const std::string_view name = rest.substr(0, end);
                const std::string_view reason = end == std::string_view::npos ? std::string_view() : rest.substr(end + kError.size());
                std::string what = "no thread could be made for the library thread " + std::string(name);
                if (!reason.empty())
                    what += " (" + std::string(reason) + ")";
                core::cannotGoOn(what);
            }
        }
        return g_log_writer_default(level, fields, count, data);
    }

}

void endPlainlyWhenLibraryThreadsFail()
{
    // GLib accepts a writer function once per process, so repeated calls must not set it again.
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(writeLog, nullptr, nullptr); });
}

}
