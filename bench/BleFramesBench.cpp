// ble_frames: reading a stream of mixed helmet reports and button bytes with the receiver ÷
// copying the same bytes with memcpy.
#include "BenchRatios.h"

#include "firna/device/FNHelmetFrames.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Builds one fixed byte stream and times two walks over it, frame by frame: a plain copy as the
// baseline and the receiver as the measured work. Both follow the same list of offsets and sizes,
// so the loop over the frames is in both times and the ratio compares what is done to each frame.
struct Stream {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<size_t, size_t>> frames; // offset, size
};

const Stream& stream()
{
    // Built once, on a call made before the timing loop, so neither benchmark times it.
    static const Stream s = [] {
        Stream out;
        const std::vector<std::vector<uint8_t>> kinds = {
            { 0xBB, 0xBE, 0x02, 0x05, 0x64 },
            { 0xBB, 0xBE, 0x07, 0x06, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6 },
            { 0xBB, 0xBE, 0x02, 0x04, 0x01 },
            { 0xBB, 0xBE, 0x02, 0x01, 0x03 },
            { 0xBB, 0xBE, 0x02, 0x03, 0x00 },
            { 0xFC },
            { 0x00 },
        };
        for (size_t i = 0; i < 100000; ++i) {
            const auto& k = kinds[i % kinds.size()];
            // The offset is taken before the bytes are appended. The seven kinds take 32 bytes a
            // round, so the frames start at 0, 5, 15, 20, 25, 30, 31, then 32.
            out.frames.emplace_back(out.bytes.size(), k.size());
            out.bytes.insert(out.bytes.end(), k.begin(), k.end());
        }
        return out;
    }();
    return s;
}

void copyFrames(benchmark::State& state)
{
    const Stream& s = stream();
    std::vector<uint8_t> target(s.bytes.size());
    for (auto _ : state) {
        for (auto [offset, size] : s.frames)
            std::memcpy(target.data() + offset, s.bytes.data() + offset, size);
        benchmark::DoNotOptimize(target.data());
        // Together with the line above, makes the compiler treat the copied bytes as read, so the
        // copies stay.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

void receiveFrames(benchmark::State& state)
{
    const Stream& s = stream();
    for (auto _ : state) {
        size_t seen = 0;
        for (auto [offset, size] : s.frames) {
            auto report = FNHelmetFrames::receive(s.bytes.data() + offset, size, true);
            // Summing something from each report gives the calls a used result.
            seen += report.battery.has_value() + report.buttonDown;
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes.size()));
}

BENCHMARK(copyFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(receiveFrames)->Unit(benchmark::kMicrosecond);
// The names must match the registered functions exactly, or the figure prints as "n/a".
bench::RegisterRatio bleRatio("ble_frames", "receiveFrames", "copyFrames");

}
