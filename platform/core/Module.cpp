#include "platform/core/Module.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace core {

namespace {

    bool isFile(const std::string& path)
    {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    std::string programFolder()
    {
        char self[4096];
        ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return {};
        std::string program(self, static_cast<size_t>(length));
        return program.substr(0, program.find_last_of('/'));
    }

    struct Loaded {
        const void* entry = nullptr;
        std::string error;
    };

}

std::vector<std::string> Module::searchPath()
{
    std::vector<std::string> folders;
    if (std::string named = Settings::value("FIRNA_MODULES_DIR"); !named.empty())
        folders.push_back(named);
    if (std::string bin = programFolder(); !bin.empty()) {
        folders.push_back(bin);
        folders.push_back(bin + "/../lib/firna");
    }
#ifdef FIRNA_MODULES_BUILD_DIR
    folders.push_back(FIRNA_MODULES_BUILD_DIR);
#endif
    return folders;
}

const void* Module::entry(const std::string& name, int version, std::string& error)
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, Loaded> loaded;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(name, version);
    if (auto found = loaded.find(key); found != loaded.end()) {
        error = found->second.error;
        return found->second.entry;
    }
    Loaded result;
    const std::string file = "lib" + name + ".so";
    std::string path;
    for (const std::string& folder : searchPath())
        if (isFile(folder + "/" + file)) {
            path = folder + "/" + file;
            break;
        }
    if (path.empty()) {
        result.error = file + " was not found beside the program";
    } else if (void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
        // Functions are bound at their first call: a module stands on many libraries (every
        // codec of the system's), most of whose functions it never calls.
        // Kept open for the process's life: its code may run until the end.
        auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, "firna_module_entry"));
        if (!entry)
            result.error = path + " has no module entry";
        else if (!(result.entry = entry(version)))
            result.error = path + " is of another version than the program";
    } else {
        const char* why = ::dlerror();
        result.error = why ? why : "dlopen failed";
    }
    if (result.entry)
        log("module: loaded %s", path.c_str());
    else
        log("module: %s could not be loaded: %s", name.c_str(), result.error.c_str());
    error = result.error;
    return loaded.emplace(key, std::move(result)).first->second.entry;
}

}
