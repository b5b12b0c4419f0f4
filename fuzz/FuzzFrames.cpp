// The helmet and button receiver, on any notified value, from either device.
#include "firna/device/FNHelmetFrames.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the value's bytes: reading past its end is then a fault the sanitiser sees.
    uint8_t* value = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        __builtin_memcpy(value, data, size);
    for (bool fromButton : { false, true }) {
        auto report = FNHelmetFrames::receive(value, size, fromButton);
        if (report.mac && report.mac->size() != 12)
            std::abort();
    }
    (void)FNHelmetFrames::loggable(std::string(reinterpret_cast<const char*>(data), size));
    std::free(value);
    return 0;
}
