// A web page costs what it holds: laying out and drawing (the first screen, as a web view does) a
// 200 KB agreement page ÷ a 20 KB one (off the main loop, as a web view lays a page out, to its
// arrival on the main loop).
#include "BenchRatios.h"

#include "platform/core/RunLoop.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/PageLayout.h"
#include "platform/render/Picture.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <string>

namespace {

std::string agreement(size_t bytes)
{
    std::string html = "<html><head><title>用户协议</title></head><body><h1>用户协议</h1>";
    for (int n = 1; html.size() < bytes; ++n) {
        html += "<h2>第" + std::to_string(n) + "条</h2><p>";
        for (int k = 0; k < 6; ++k)
            html += "用户在使用本应用的滑雪记录、雪场地图、组队与圈子功能时，应遵守法律法规与社区规范，不得发布违法违规内容。";
        html += "</p><ul><li>账号仅限本人使用</li><li>请妥善保管密码</li></ul>";
    }
    return html + "</body></html>";
}

void layOutAndDraw(benchmark::State& state)
{
    render::installHtmlPages();
    const std::string html = agreement(static_cast<size_t>(state.range(0)) * 1024);
    render::Picture picture(375, 667);
    for (auto _ : state) {
        auto page = web::PageLayout::make(html, "https://example.test/agreement.html");
        page->layout(375); // laid out off the main loop
        core::BackgroundExecutor::shared().waitIdle();
        core::RunLoop::main().runPending();
        const double height = page->layout(375);
        cairo_t* cr = cairo_create(picture.surface());
        page->draw(cr, ui::Rect(0, 0, 375, std::min(height, 667.0)), [](const ui::ImagePtr&, const ui::Rect&) {});
        cairo_destroy(cr);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(layOutAndDraw)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

bench::RegisterRatio ratio("web_layout", "layOutAndDraw/200", "layOutAndDraw/20");

}
