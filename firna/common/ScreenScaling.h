#pragma once

// The two screen-scaling rules of every code-built layout, against a 375-point design width.

#include <functional>

// ceil(x × screenWidth / 375).
double FNScaledLength(double x, double screenWidth);
// n − 2 on a screen exactly 320 points wide, n on exactly 375, n + 2 on any other width.
double FNScaledFontSize(double n, double screenWidth);

// The same on the main screen, whose width comes from the provider below.
double FNScaledLength(double x);
double FNScaledFontSize(double n);

// Where the one-argument forms read the main screen's width: the screen model's (ui::Screen),
// unless a test installs a provider of its own.
void FNSetScreenWidthProvider(std::function<double()> provider);
double FNScreenWidth();
