#pragma once

#include "platform/core/Settings.h"

#include <string>
#include <vector>

namespace core {

// The program's own optional libraries (movies, the desktop window, drawn pictures) are loaded
// the first time they are needed, not at start: most runs never touch them, and the libraries
// they stand on are many.
//
// A module is lib<name>.so with two entry points: `firna_module_kind`, the name it is (a module
// copied under another name is refused), and `firna_module_entry`, that gives the module's
// interface for the interface version the program was built with (null for another one). It is
// looked for in the folder the program names (setNamedFolder), beside the program, in lib/firna next to the
// program's bin/ (the installed layout) and, for a program of the build tree, in the build's
// modules folder, in that order. A file that is not a whole shared library of this machine (its
// headers, segments and dynamic section hold together) is refused unloaded.
class Module {
public:
    // The interface of module `name` (e.g. "firna-movie"), loaded once and kept for the life of
    // the process; null with `error` set to why it could not be loaded. Thread-safe.
    static const void* entry(const std::string& name, int version, std::string& error);
    // The folders searched, in order.
    static std::vector<std::string> searchPath();
    // The folder looked in first (empty text: none), read at each search.
    static void setNamedFolder(TextSource folder);
};

// The entry's signature.
using ModuleEntry = const void* (*)(int version);

// Module `name`'s interface as `Interface`; null with `error` set to "the WHAT library could not be
// loaded: …" (what a person reads where the module was needed).
template <class Interface>
const Interface* loadModule(const std::string& name, int version, const char* what, std::string& error)
{
    std::string why;
    auto* loaded = static_cast<const Interface*>(Module::entry(name, version, why));
    if (!loaded)
        error = std::string("the ") + what + " library could not be loaded: " + why;
    return loaded;
}

}
