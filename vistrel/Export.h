#pragma once

// What the Vistrel library exports: its screen and functions, nothing else (it is compiled with
// hidden visibility; the platform it uses is the program's shared one).
#define VISTREL_EXPORT __attribute__((visibility("default")))
