// Compiled into every program that links the app (an interface source of `firna`): the app's
// services are installed before main runs, in the program, the tests, the benchmarks and the
// fuzzers alike.
#include "firna/app/AppServices.h"

namespace {

const bool g_appServicesInstalled = (app_services::install(), true);

}
