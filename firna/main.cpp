// firnaApp: the skier app on Linux, run from a terminal (see runner/Runner.h).
#include "firna/runner/Runner.h"

int main(int argc, char** argv)
{
    return runner::main(argc, argv);
}
