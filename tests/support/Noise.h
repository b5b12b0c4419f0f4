#pragma once
// Bytes that do not compress and follow no pattern (pictures that cannot be squeezed, files whose
// content a reader must not recognise), the same for the same seed on every run.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testing_support {

inline std::vector<uint8_t> noiseBytes(size_t count, uint32_t seed)
{
    std::minstd_rand generator(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(generator() >> 8);
    return bytes;
}

}
