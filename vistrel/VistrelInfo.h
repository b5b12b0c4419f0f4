#pragma once

#include "vistrel/Export.h"

namespace vistrel {
// Version of the scanner library.
VISTREL_EXPORT const char* version();
}
