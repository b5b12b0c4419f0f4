#pragma once

#include <string>

namespace core {

// The folder that holds the running program's file (where installed data and modules are looked
// for beside it); "" when the system does not say.
std::string programFolder();

}
