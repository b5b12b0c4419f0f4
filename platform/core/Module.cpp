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
#include <optional>

namespace core {

namespace {

    bool isFile(const std::string& path)
    {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // The machine of this program (its own ELF header's), which a module must be built for.
    uint16_t ownMachine()
    {
        static const uint16_t machine = [] {
            Elf64_Ehdr header {};
            int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                if (::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
                    header.e_machine = EM_NONE;
                ::close(fd);
            }
            return header.e_machine;
        }();
        return machine;
    }

    std::string machineName(uint16_t machine)
    {
        switch (machine) {
        case EM_386:
            return "x86 (32-bit)";
        case EM_X86_64:
            return "x86-64";
        case EM_ARM:
            return "ARM (32-bit)";
        case EM_AARCH64:
            return "AArch64";
        case EM_RISCV:
            return "RISC-V";
        case EM_PPC64:
            return "PowerPC 64";
        case EM_S390:
            return "s390";
        default:
            return "ELF machine " + std::to_string(machine);
        }
    }

    // A module file read as the dynamic loader reads it: its headers, its loadable segments and its
    // dynamic section, with every table that section points to lying inside the segments.
    class ElfCheck {
    public:
        ElfCheck(int fd, uint64_t size, std::string path)
            : m_fd(fd)
            , m_size(size)
            , m_path(std::move(path))
        {
        }

        // Empty when the file looks whole, else why it is refused.
        std::string problem()
        {
            Elf64_Ehdr header {};
            if (!readAt(&header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
                return m_path + " is not a shared library (no ELF header)";
            if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
                return m_path + " is built for another machine (" + (header.e_ident[EI_CLASS] == ELFCLASS32 ? "32-bit" : "another byte order")
                    + "), not this program's " + machineName(ownMachine());
            }
            if (const uint16_t own = ownMachine(); own != EM_NONE && header.e_machine != own)
                return m_path + " is built for another machine (" + machineName(header.e_machine) + "), not this program's "
                    + machineName(own);
            if (header.e_type != ET_DYN || header.e_phentsize != sizeof(Elf64_Phdr))
                return m_path + " is not a shared library of this machine";
            const uint64_t tableEnd = header.e_phoff + uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
            if (header.e_phnum == 0 || header.e_phoff > m_size || tableEnd > m_size)
                return m_path + " is cut short (its program headers lie past the end of the file)";
            std::vector<Elf64_Phdr> dynamic;
            for (int i = 0; i < header.e_phnum; ++i) {
                Elf64_Phdr segment {};
                if (!readAt(&segment, sizeof segment, header.e_phoff + uint64_t(i) * sizeof segment))
                    return m_path + " cannot be read";
                if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC)
                    && (segment.p_offset > m_size || segment.p_filesz > m_size - segment.p_offset))
                    return m_path + " is cut short (a loadable segment lies past the end of the file)";
                if (segment.p_type == PT_LOAD) {
                    if (segment.p_filesz > segment.p_memsz || segment.p_vaddr + segment.p_memsz < segment.p_vaddr)
                        return m_path + " is damaged (a loadable segment is larger in the file than in memory)";
                    m_loads.push_back(segment);
                } else if (segment.p_type == PT_DYNAMIC) {
                    dynamic.push_back(segment);
                }
            }
            if (m_loads.empty())
                return m_path + " is damaged (it has no loadable segment)";
            if (dynamic.size() != 1)
                return m_path + " is damaged (it has " + std::to_string(dynamic.size()) + " dynamic sections)";
            if (std::string why = checkDynamic(dynamic.front()); !why.empty())
                return m_path + " is damaged (its dynamic section " + why + ")";
            return {};
        }

    private:
        bool readAt(void* into, size_t size, uint64_t offset) const
        {
            return offset <= m_size && size <= m_size - offset
                && ::pread(m_fd, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
        }

        // The file offset of `size` bytes at address `address` of the loaded module, when they
        // lie in the file part of one loadable segment.
        std::optional<uint64_t> fileOffset(uint64_t address, uint64_t size) const
        {
            for (const auto& load : m_loads)
                if (address >= load.p_vaddr && address - load.p_vaddr <= load.p_filesz && size <= load.p_filesz - (address - load.p_vaddr))
                    return load.p_offset + (address - load.p_vaddr);
            return std::nullopt;
        }

        // Whether `size` bytes at `address` are mapped (file or zero-filled part of a segment).
        bool mapped(uint64_t address, uint64_t size) const
        {
            for (const auto& load : m_loads)
                if (address >= load.p_vaddr && address - load.p_vaddr <= load.p_memsz && size <= load.p_memsz - (address - load.p_vaddr))
                    return true;
            return false;
        }

        std::string checkDynamic(const Elf64_Phdr& segment)
        {
            constexpr size_t kMostEntries = 4096;
            const size_t count = std::min<size_t>(segment.p_filesz / sizeof(Elf64_Dyn), kMostEntries);
            if (!fileOffset(segment.p_vaddr, segment.p_filesz) || segment.p_filesz != segment.p_memsz)
                return "lies outside the loaded segments";
            std::vector<Elf64_Dyn> entries(count);
            if (count == 0 || !readAt(entries.data(), count * sizeof(Elf64_Dyn), segment.p_offset))
                return "is empty";
            std::map<int64_t, uint64_t> value; // the last of each tag, as the loader keeps it
            std::vector<uint64_t> names; // string offsets
            bool ended = false;
            for (const auto& entry : entries) {
                if (entry.d_tag == DT_NULL) {
                    ended = true;
                    break;
                }
                if (entry.d_tag == DT_NEEDED || entry.d_tag == DT_SONAME || entry.d_tag == DT_RPATH || entry.d_tag == DT_RUNPATH)
                    names.push_back(entry.d_un.d_val);
                value[entry.d_tag] = entry.d_un.d_val;
            }
            if (!ended)
                return "has no end";
            auto has = [&](int64_t tag) { return value.count(tag) > 0; };
            // Every address the loader follows lies in the module.
            for (int64_t tag : { DT_PLTGOT, DT_HASH, DT_GNU_HASH, DT_STRTAB, DT_SYMTAB, DT_RELA, DT_REL, DT_JMPREL, DT_INIT, DT_FINI,
                     DT_INIT_ARRAY, DT_FINI_ARRAY, DT_PREINIT_ARRAY, DT_VERSYM, DT_VERDEF, DT_VERNEED })
                if (has(tag) && !mapped(value[tag], 1))
                    return "points outside the module (tag " + std::to_string(tag) + ")";
            // Tables with their sizes lie whole in the file.
            const std::pair<int64_t, int64_t> sized[] = { { DT_STRTAB, DT_STRSZ }, { DT_RELA, DT_RELASZ }, { DT_REL, DT_RELSZ },
                { DT_JMPREL, DT_PLTRELSZ }, { DT_INIT_ARRAY, DT_INIT_ARRAYSZ }, { DT_FINI_ARRAY, DT_FINI_ARRAYSZ },
                { DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ } };
            for (const auto& [table, bytes] : sized)
                if (has(table) != has(bytes) || (has(table) && !fileOffset(value[table], value[bytes])))
                    return "has a table outside the module (tag " + std::to_string(table) + ")";
            if (!has(DT_STRTAB) || !has(DT_SYMTAB) || (!has(DT_HASH) && !has(DT_GNU_HASH)))
                return "has no symbol or string table";
            if ((has(DT_SYMENT) && value[DT_SYMENT] != sizeof(Elf64_Sym)) || (has(DT_RELAENT) && value[DT_RELAENT] != sizeof(Elf64_Rela))
                || (has(DT_RELENT) && value[DT_RELENT] != sizeof(Elf64_Rel)) || (has(DT_PLTREL) && value[DT_PLTREL] != DT_RELA && value[DT_PLTREL] != DT_REL))
                return "gives entries of the wrong size";
            if (has(DT_RELACOUNT) && value[DT_RELACOUNT] > (has(DT_RELASZ) ? value[DT_RELASZ] / sizeof(Elf64_Rela) : 0))
                return "counts more relocations than it has";
            // The names it gives (the libraries it needs, its own) are whole strings of its table.
            const uint64_t strings = value[DT_STRTAB], stringBytes = value[DT_STRSZ];
            if (stringBytes == 0 || stringBytes > (64u << 20))
                return "has a string table of a wrong size";
            std::string table(stringBytes, '\0');
            if (!readAt(table.data(), table.size(), *fileOffset(strings, stringBytes)) || table.back() != '\0')
                return "has a string table that does not end";
            for (uint64_t name : names)
                if (name >= stringBytes)
                    return "names a string past its string table";
            if (has(DT_GNU_HASH) && !gnuHashWhole(value[DT_GNU_HASH]))
                return "has a damaged symbol hash table";
            if (has(DT_HASH) && !hashWhole(value[DT_HASH]))
                return "has a damaged symbol hash table";
            if (has(DT_VERNEED) && !versionsWhole(value[DT_VERNEED], has(DT_VERNEEDNUM) ? value[DT_VERNEEDNUM] : 0, true))
                return "has damaged version needs";
            if (has(DT_VERDEF) && !versionsWhole(value[DT_VERDEF], has(DT_VERDEFNUM) ? value[DT_VERDEFNUM] : 0, false))
                return "has damaged version definitions";
            return {};
        }

        bool gnuHashWhole(uint64_t address) const
        {
            uint32_t head[4] {}; // buckets, first symbol, bloom words, bloom shift
            auto at = fileOffset(address, sizeof head);
            if (!at || !readAt(head, sizeof head, *at) || head[0] == 0 || head[2] == 0 || (head[2] & (head[2] - 1)) != 0)
                return false;
            const uint64_t bytes = sizeof head + uint64_t(head[2]) * 8 + uint64_t(head[0]) * 4;
            return fileOffset(address, bytes).has_value();
        }

        bool hashWhole(uint64_t address) const
        {
            uint32_t head[2] {}; // buckets, chains
            auto at = fileOffset(address, sizeof head);
            if (!at || !readAt(head, sizeof head, *at) || head[0] == 0)
                return false;
            return fileOffset(address, sizeof head + (uint64_t(head[0]) + head[1]) * 4).has_value();
        }

        // The chain of version records (needs or definitions) and their auxiliary entries.
        bool versionsWhole(uint64_t address, uint64_t count, bool needs) const
        {
            if (count == 0 || count > 4096)
                return false;
            for (uint64_t i = 0; i < count; ++i) {
                uint16_t auxCount = 0;
                uint32_t auxOffset = 0, next = 0;
                if (needs) {
                    Elf64_Verneed record {};
                    auto at = fileOffset(address, sizeof record);
                    if (!at || !readAt(&record, sizeof record, *at))
                        return false;
                    auxCount = record.vn_cnt, auxOffset = record.vn_aux, next = record.vn_next;
                } else {
                    Elf64_Verdef record {};
                    auto at = fileOffset(address, sizeof record);
                    if (!at || !readAt(&record, sizeof record, *at))
                        return false;
                    auxCount = record.vd_cnt, auxOffset = record.vd_aux, next = record.vd_next;
                }
                uint64_t aux = address + auxOffset;
                for (uint16_t a = 0; a < auxCount; ++a) {
                    uint32_t auxNext = 0;
                    if (needs) {
                        Elf64_Vernaux entry {};
                        auto at = fileOffset(aux, sizeof entry);
                        if (!at || !readAt(&entry, sizeof entry, *at))
                            return false;
                        auxNext = entry.vna_next;
                    } else {
                        Elf64_Verdaux entry {};
                        auto at = fileOffset(aux, sizeof entry);
                        if (!at || !readAt(&entry, sizeof entry, *at))
                            return false;
                        auxNext = entry.vda_next;
                    }
                    if (auxNext == 0)
                        break;
                    aux += auxNext;
                }
                if (next == 0)
                    return i + 1 == count;
                address += next;
            }
            return true;
        }

        int m_fd;
        uint64_t m_size;
        std::string m_path;
        std::vector<Elf64_Phdr> m_loads;
    };

    // The loader maps a module's segments from the file: a segment past the file's end faults
    // (SIGBUS) inside dlopen instead of failing, and it follows the dynamic section's addresses
    // without a check. A module whose headers, segments or dynamic section do not hold together
    // is refused before it is loaded. Empty when the file looks whole.
    std::string checkElfFile(const std::string& path)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return path + " cannot be read: " + std::strerror(errno);
        struct stat info { };
        std::string problem = ::fstat(fd, &info) != 0 ? path + " cannot be read: " + std::strerror(errno)
                                                      : ElfCheck(fd, static_cast<uint64_t>(info.st_size), path).problem();
        ::close(fd);
        return problem;
    }

    struct Loaded {
        const void* entry = nullptr;
        std::string error;
    };

}

namespace {
    Configured<TextSource>& namedFolder()
    {
        static Configured<TextSource> configured;
        return configured;
    }
}

void Module::setNamedFolder(TextSource folder)
{
    namedFolder().set(std::move(folder));
}

std::vector<std::string> Module::searchPath()
{
    std::vector<std::string> folders;
    if (std::string named = read(namedFolder().get()); !named.empty())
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
    // Never destroyed, like the modules it holds: threads that live as long as the process (the
    // background queue opening a movie) may still ask for a module while the program ends.
    static auto& mutex = *new std::mutex;
    static auto& loaded = *new std::map<std::pair<std::string, int>, Loaded>;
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
        auto kind = reinterpret_cast<const char* (*)()>(::dlsym(handle, "firna_module_kind"));
        const char* says = kind ? kind() : nullptr;
        if (!entry || !says)
            result.error = path + " has no module entry";
        else if (name != says)
            result.error = path + " is the " + says + " module, not " + name;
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
