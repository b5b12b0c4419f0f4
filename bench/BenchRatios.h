#pragma once

#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string name; // printed figure name
    std::string measured; // benchmark name (as Google Benchmark reports it)
    std::string baseline;
    double scale = 1.0; // multiplies measured/baseline (e.g. per-item normalisation)
};

std::vector<Ratio>& ratios();

// Declares a figure at static-initialisation time, next to the benchmarks it compares.
struct RegisterRatio {
    RegisterRatio(const char* name, const char* measured, const char* baseline, double scale = 1.0);
};

// A size figure printed beside the ratios as "NAME bytes VALUE": the counter `counter` of the
// benchmark run `benchmark`.
struct Size {
    std::string name;
    std::string benchmark;
    std::string counter;
};
std::vector<Size>& sizes();
struct RegisterSize {
    RegisterSize(const char* name, const char* benchmark, const char* counter);
};

// A figure in its own unit printed as "NAME UNIT VALUE" (for instance "video_cpu cores 0.21"):
// the counter `counter` of the benchmark run `benchmark`.
struct Figure {
    std::string name;
    std::string unit;
    std::string benchmark;
    std::string counter;
};
std::vector<Figure>& figures();
struct RegisterFigure {
    RegisterFigure(const char* name, const char* unit, const char* benchmark, const char* counter);
};

}
