#include <cstdint>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "corvel/authoring/Simulation.hpp"
#include "corvel/content/GameFolder.hpp"

namespace corvel {
namespace {

// A balance run of the demo with random answers on the given number of jobs: answers per
// second in all, and per job, whose ratio between one job and all is the speed-up.
void BM_DemoSimulate(benchmark::State& state) {
    const GameFolder game = GameFolder::load(std::string(CORVEL_GAMES_DIR) + "/demo");
    SimulationOptions options;
    options.jobs = static_cast<unsigned>(state.range(0));
    // Enough players to keep every job busy to the end.
    options.games = 20ull * kReignsPerPlayer * options.jobs;
    std::uint64_t answers = 0;
    for (auto _ : state) {
        options.seed += 1;
        answers += simulate(game, options).answers;
    }
    state.counters["answers"] =
        benchmark::Counter(static_cast<double>(answers), benchmark::Counter::kIsRate);
    state.counters["answersPerJob"] =
        benchmark::Counter(static_cast<double>(answers) / static_cast<double>(options.jobs),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoSimulate)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace corvel
