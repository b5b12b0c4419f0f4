// A web page laid out and drawn, whatever its HTML and CSS.
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/PageLayout.h"
#include "platform/render/Picture.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static core::LogCapture quiet;
    // A layout past this many seconds is a fault of its own (the page shows a message instead).
    static bool installed = (render::installHtmlPages(), render::setPageLayoutBudget(2), true);
    (void)installed;
    quiet.clear();
    std::string html(reinterpret_cast<const char*>(data), size);
    auto page = web::PageLayout::make(html, "https://example.test/page.html");
    if (!page)
        return 0;
    // Laid out off the main loop: the layout is waited for, so it is what is fuzzed.
    page->layout(375);
    for (int round = 0; round < 3; ++round) {
        core::BackgroundExecutor::shared().waitIdle();
        core::RunLoop::main().runPending();
    }
    const double height = page->layout(375);
    render::Picture picture(375, 400);
    if (cairo_surface_t* surface = picture.surface()) {
        cairo_t* cr = cairo_create(surface);
        page->draw(cr, ui::Rect(0, 0, 375, std::min(height, 400.0)), [](const ui::ImagePtr&, const ui::Rect&) {});
        cairo_destroy(cr);
    }
    (void)page->linkAt(ui::Point { 10, 10 });
    return 0;
}
