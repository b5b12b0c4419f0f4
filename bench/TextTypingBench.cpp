// text_typing: a keystroke (a character typed, then deleted again) at the end of a
// 100,000-character text in a text field ÷ at the end of a 1,000-character one.
#include "BenchRatios.h"
#include "BenchTexts.h"

#include "platform/ui/TextField.h"

#include <benchmark/benchmark.h>

namespace {

void typeAtTheEnd(benchmark::State& state)
{
    const std::string text = bench::typedText(state.range(0));
    auto field = ui::TextField::create(ui::Rect(0, 0, 300, 40));
    field->setText(text);
    for (auto _ : state) {
        field->insertText("雪");
        field->deleteBackward();
    }
    benchmark::DoNotOptimize(field->text().size());
}
BENCHMARK(typeAtTheEnd)->Arg(1000)->Arg(100000);
bench::RegisterRatio textTyping("text_typing", "typeAtTheEnd/100000", "typeAtTheEnd/1000");

}
