#include "platform/core/Module.h"

#include "platform/core/Log.h"
#include "platform/core/Program.h"
#include "platform/core/Settings.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <map>
#include <mutex>

namespace core {

namespace {

    bool isFile(const std::string& path)
    {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // The loader maps a module's segments from the file: a segment past the file's end faults
    // (SIGBUS) inside dlopen instead of failing. A module whose headers or loadable segments do
    // not lie inside the file is refused before it is loaded. Empty when the file looks whole.
    std::string checkElfFile(const std::string& path)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return path + " cannot be read: " + std::strerror(errno);
        struct stat info { };
        std::string problem;
        auto readAt = [fd](void* into, size_t size, uint64_t offset) {
            return ::pread(fd, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
        };
        Elf64_Ehdr header {};
        if (::fstat(fd, &info) != 0) {
            problem = path + " cannot be read: " + std::strerror(errno);
        } else if (!readAt(&header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
            problem = path + " is not a shared library (no ELF header)";
        } else if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN || header.e_phentsize != sizeof(Elf64_Phdr)) {
            problem = path + " is not a shared library of this machine";
        } else {
            const uint64_t size = static_cast<uint64_t>(info.st_size);
            const uint64_t tableEnd = header.e_phoff + uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
            if (header.e_phnum == 0 || header.e_phoff > size || tableEnd > size) {
                problem = path + " is cut short (its program headers lie past the end of the file)";
            } else {
                for (int i = 0; i < header.e_phnum && problem.empty(); ++i) {
                    Elf64_Phdr segment {};
                    if (!readAt(&segment, sizeof segment, header.e_phoff + uint64_t(i) * sizeof segment))
                        problem = path + " cannot be read";
                    else if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC)
                        && (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
                        problem = path + " is cut short (a loadable segment lies past the end of the file)";
                }
            }
        }
        ::close(fd);
        return problem;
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
    const std::string bin = programFolder();
#ifdef FIRNA_LIBDIR_FROM_BINDIR
    const std::string installedFolder = bin.empty() ? std::string() : bin + "/" FIRNA_LIBDIR_FROM_BINDIR "/firna";
#else
    const std::string installedFolder = bin.empty() ? std::string() : bin + "/../lib/firna";
#endif
    if (!bin.empty()) {
        folders.push_back(bin);
        folders.push_back(installedFolder);
    }
#ifdef FIRNA_MODULES_BUILD_DIR
    // The build's modules folder serves the programs of the build tree only: an installed
    // program (one with the installed layout's module folder beside it, wherever it was
    // installed to) never looks in a folder of the build it came from.
    char real[PATH_MAX];
    const std::string buildTree = std::string(::realpath(FIRNA_BUILD_TREE_DIR, real) ? real : FIRNA_BUILD_TREE_DIR) + "/";
    struct stat info { };
    const bool installed = !installedFolder.empty() && ::stat(installedFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (!installed && (bin + "/").compare(0, buildTree.size(), buildTree) == 0)
        folders.emplace_back(FIRNA_MODULES_BUILD_DIR);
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
    } else if (std::string damaged = checkElfFile(path); !damaged.empty()) {
        result.error = damaged;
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
