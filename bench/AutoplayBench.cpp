#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "AllocationCount.hpp"
#include "corvel/content/Autoplay.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"

namespace corvel {
namespace {

// The demo game played by random answers on an in-memory store: what a balance run costs
// per answer, game overs and scene reloads included. The large frame time lets a card fly
// out in two frames, so the frames measured are those a decision needs, not animation.
// allocationsPerAnswer counts this thread's calls of operator new per answer.
void BM_DemoAutoplay(benchmark::State& state) {
    const GameFolder game = GameFolder::load(std::string(CORVEL_GAMES_DIR) + "/demo");
    SessionOptions options;
    options.store = ":memory:";
    options.seed = 11;
    options.dt = 0.5f;
    // Log lines are still built and handed on; only the terminal is left out.
    options.output = [](const std::string&) {};
    GameSession session(game, options);
    Autoplay autoplay(session, 5);
    const std::int64_t framesBefore = session.world().time().frameCount;
    const std::uint64_t allocationsBefore = bench::allocationsOnThisThread();
    for (auto _ : state) {
        if (!autoplay.answerOne(100)) {
            state.SkipWithError("no card could be answered");
            break;
        }
    }
    const auto answers = static_cast<double>(autoplay.answers());
    state.counters["answers"] = benchmark::Counter(answers, benchmark::Counter::kIsRate);
    if (answers > 0) {
        state.counters["framesPerAnswer"] =
            static_cast<double>(session.world().time().frameCount - framesBefore) / answers;
        state.counters["allocationsPerAnswer"] =
            static_cast<double>(bench::allocationsOnThisThread() - allocationsBefore) / answers;
    }
}
BENCHMARK(BM_DemoAutoplay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvel
