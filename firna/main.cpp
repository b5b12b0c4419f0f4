// firnaApp: the skier app on Linux, run from a terminal (see app/Runner.h).
#include "app/Runner.h"

int main(int argc, char** argv)
{
    return runner::main(argc, argv);
}
