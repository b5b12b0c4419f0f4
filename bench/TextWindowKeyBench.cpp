// text_window_key: one key typed into a focused text field of a window and the window drawn
// again, as the desktop window draws it after a key (375 × 667 points at 1 pixel a point, the
// keyboard up), with 100,000 characters in the field ÷ with 100. Every key is a character typed
// at the end, or that character deleted again.
#include "BenchRatios.h"
#include "BenchTexts.h"

#include "platform/core/RunLoop.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

namespace {

void keyInAWindowField(benchmark::State& state)
{
    const std::string text = bench::typedText(state.range(0));
    auto window = ui::Window::create(ui::Rect(0, 0, 375, 667));
    auto controller = std::make_shared<ui::ViewController>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    auto field = ui::TextField::create(ui::Rect(20, 120, 335, 40));
    field->borderStyle = ui::TextBorderStyle::RoundedRect;
    controller->view()->addSubview(field);
    field->setText(text);
    field->becomeFirstResponder();
    core::RunLoop::main().runPending();
    render::Picture picture;
    render::redraw(*window, picture, 1);
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            field->deleteBackward();
        else
            field->insertText("雪");
        typed = !typed;
        render::redraw(*window, picture, 1);
        benchmark::DoNotOptimize(picture.surface());
    }
    field->resignFirstResponder();
    core::RunLoop::main().runPending();
}
BENCHMARK(keyInAWindowField)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

bench::RegisterRatio textWindowKey("text_window_key", "keyInAWindowField/100000", "keyInAWindowField/100");

}
