/*
 * Small helpers that tell a video's format from its name and open the browser to play it.
 */
#include "firna/coach/role/FNVideoFiles.h"

#include "platform/sdk/browser/PhotoBrowser.h"

namespace videofiles {

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test must come first: with a shorter text the unsigned subtraction would wrap.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The last part of a file name after its last ".".
std::string extensionOf(const std::string& name)
{
    const auto dot = name.rfind('.');
    // Without a dot the whole name comes back.
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

void openBrowser(const std::string& url, ui::View* container)
{
    auto browser = browser::PhotoBrowser::create({ browser::BrowserItem { url, "" } });
    browser->autoPlayCount = 1;
    if (container)
        browser->showInView(*container);
    else
        browser->showInWindow();
}

}
