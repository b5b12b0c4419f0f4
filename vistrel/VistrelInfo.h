#pragma once

namespace vistrel {
// Version of the scanner library.
const char* version();
}
