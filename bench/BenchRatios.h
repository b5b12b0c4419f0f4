#pragma once

#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string name;     // printed figure name
    std::string measured; // benchmark name (as Google Benchmark reports it)
    std::string baseline;
    double scale = 1.0;   // multiplies measured/baseline (e.g. per-item normalisation)
};

std::vector<Ratio>& ratios();

// Declares a figure at static-initialisation time, next to the benchmarks it compares.
struct RegisterRatio {
    RegisterRatio(const char* name, const char* measured, const char* baseline, double scale = 1.0);
};

}
