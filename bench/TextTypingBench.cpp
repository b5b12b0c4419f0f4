// text_typing: a keystroke (a character typed, then deleted again) at the end of a
// 100,000-character text in a text field ÷ at the end of a 1,000-character one.
#include "BenchRatios.h"

#include "platform/ui/TextField.h"

#include <benchmark/benchmark.h>

namespace {

void typeAtTheEnd(benchmark::State& state)
{
    // Mixed text as people type it: letters, CJK and an emoji now and then.
    std::string text;
    const std::string words[] = { "snow ", "雪很好，", "powder ", "😀" };
    for (long units = 0, i = 0; units < state.range(0); ++i) {
        const std::string& word = words[i % 4];
        text += word;
        units += i % 4 == 1 ? 4 : i % 4 == 3 ? 2
                                             : static_cast<long>(word.size());
    }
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
