#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "corvel/platform/World.hpp"
#include "corvel/text/TextReplacement.hpp"

namespace corvel {
namespace {

// A text of many placeholders, each a dictionary look-up of its own, with words in between.
void BM_ReplaceManyPlaceholders(benchmark::State& state) {
    World world;
    std::string text;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i)
        text += "Name {dict=key" + std::to_string(i) + "} and ";
    for (auto _ : state) benchmark::DoNotOptimize(TextReplacement::ReplaceStringPlaceHolders(text));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReplaceManyPlaceholders)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvel
