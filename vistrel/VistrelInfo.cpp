/*
 * Returns the version as a string literal, which callers must never free.
 */
#include "vistrel/VistrelInfo.h"

namespace vistrel {
const char* version()
{
    return "1.0";
}
}
