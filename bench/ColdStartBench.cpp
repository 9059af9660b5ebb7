// Cold start of the generated 1,000-card game (DeckGameFolder.hpp) as the app starts it: the
// folder read, the session started on its SQLite store file, and frames run until the first
// card is on show. Each iteration is one launch on the same store, as a player's relaunch is
// (the files are in the system's cache after the first). Counters are in microseconds:
// read_* is GameFolder::load, start_* the session up to the first scene built, first_card_*
// the whole launch to the first card on show.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchSupport.hpp"
#include "DeckGameFolder.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"

namespace corvel {
namespace {

using bench::Clock;
using bench::micros;
using bench::Percentiles;
using bench::TempDir;

bool cardOnShow() {
    const CardStack* deck = CardStack::instance;
    return deck && deck->spawnedCard.get();
}

void BM_ColdStart(benchmark::State& state) {
    const TempDir dir;
    bench::writeDeckGame(dir.path() / "game");
    SessionOptions options;
    options.store = (dir.path() / "prefs.sqlite").string();
    options.dataDir = dir.path() / "data";
    options.seed = 11;
    options.dt = 1.0f / 60;
    options.output = [](const std::string&) {};

    Percentiles reads(state.max_iterations), starts(state.max_iterations),
        firstCards(state.max_iterations);
    for (auto _ : state) {
        const auto begin = Clock::now();
        const GameFolder game = GameFolder::load(dir.path() / "game");
        const auto read = Clock::now();
        GameSession session(game, options);
        const auto started = Clock::now();
        for (int i = 0; i < 10 && !cardOnShow(); ++i) session.frames(1);
        const auto shown = Clock::now();
        if (!cardOnShow()) {
            state.SkipWithError("the generated game did not show a card");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - begin).count());
        reads.add(micros(read - begin));
        starts.add(micros(started - read));
        firstCards.add(micros(shown - begin));
        // Quitting is not part of the start.
        state.PauseTiming();
        session.quit();
        state.ResumeTiming();
    }
    reads.report(state, "read");
    starts.report(state, "start");
    firstCards.report(state, "first_card");
}
BENCHMARK(BM_ColdStart)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvel
