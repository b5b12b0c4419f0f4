/*
 * Scales lengths and font sizes by the screen width, which comes from a replaceable provider or
 * else the screen model.
 */
#include "firna/common/ScreenScaling.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <mutex>

namespace {
std::mutex g_mutex;
// Built on first use, whatever the order of static initialisation. Hold g_mutex while using the
// reference.
std::function<double()>& provider()
{
    static std::function<double()> p;
    return p;
}
}

double FNScaledLength(double x, double screenWidth)
{
    // Rounds up: 10 on a 320-point screen is 8.53, so 9.
    return std::ceil(x * screenWidth / 375.0);
}

double FNScaledFontSize(double n, double screenWidth)
{
    if (screenWidth == 320)
        return n - 2;
    if (screenWidth == 375)
        return n;
    return n + 2;
}

double FNScaledLength(double x) { return FNScaledLength(x, FNScreenWidth()); }
double FNScaledFontSize(double n) { return FNScaledFontSize(n, FNScreenWidth()); }

void FNSetScreenWidthProvider(std::function<double()> p)
{
    std::lock_guard lock(g_mutex);
    provider() = std::move(p);
}

double FNScreenWidth()
{
    std::function<double()> p;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock and called outside it, so a provider may itself install another
        // without deadlock.
        p = provider();
    }
    return p ? p() : ui::Screen::main().width;
}
