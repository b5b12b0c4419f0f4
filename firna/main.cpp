// firnaApp: the skier app on Linux.
#include "core/Log.h"

#include <cstdio>

int main(int, char**)
{
    core::logLine("firnaApp: started; the screens arrive with the application layer.");
    return 0;
}
