// Compiled into every program that links the app library (an interface source of `firna`): the
// platform is configured from the app's settings before main runs, in the program, the tests,
// the benchmarks and the fuzzers alike.
#include "firna/app/PlatformSettings.h"

namespace {

const bool g_platformSettingsInstalled = (platform_settings::install(), true);

}
