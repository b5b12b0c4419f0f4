/*
 * Keeps one shared set of screen metrics for the whole process. configure replaces it whole, and a
 * reference from main shows the later values.
 */
#include "platform/ui/Screen.h"

namespace ui {

namespace {
    ScreenMetrics& current()
    {
        static ScreenMetrics metrics;
        return metrics;
    }
}

const ScreenMetrics& Screen::main() { return current(); }

void Screen::configure(const ScreenMetrics& metrics) { current() = metrics; }

bool Screen::configureModel(const std::string& model)
{
    // The defaults already describe an iPhone8, so its branch is empty, and iPhoneSE changes only
    // its size. An unknown name returns before configure and leaves the current metrics as they
    // were.
    ScreenMetrics m;
    m.model = model;
    if (model == "iPhoneSE") {
        m.width = 320;
        m.height = 568;
    } else if (model == "iPhone8") {
    } else if (model == "iPhone8Plus") {
        m.width = 414;
        m.height = 736;
        m.scale = 3;
    } else if (model == "iPhoneX" || model == "iPhone11" || model == "iPhone12") {
        m.width = model == "iPhoneX" ? 375 : (model == "iPhone11" ? 414 : 390);
        m.height = model == "iPhoneX" ? 812 : (model == "iPhone11" ? 896 : 844);
        m.scale = 3;
        m.statusBarHeight = model == "iPhone12" ? 47 : 44;
        m.safeAreaInsets = EdgeInsets { m.statusBarHeight, 0, 34, 0 };
    } else {
        return false;
    }
    configure(m);
    return true;
}

Rect Screen::bounds() { return Rect(0, 0, current().width, current().height); }

}
