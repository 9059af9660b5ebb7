// The object copy on its own, on the demo game's content.
//
// BM_CardCopy copies a card template into a world and destroys the copy again, one card a
// frame as the deck deals them. The copy goes under an inactive object, so none of its
// components wakes: what is measured is the copy, the remapping of its references and its
// destruction. BM_SceneCopy copies the prepared main scene as every game over does, without
// placing it. allocations_per_copy counts the calls of operator new per copy.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AllocationCount.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

GameFolder demoGame() {
    return GameFolder::load(std::string(CORVEL_GAMES_DIR) + "/demo");
}

void BM_CardCopy(benchmark::State& state) {
    const GameFolder game = demoGame();
    const SharedInstall shared = game.installShared(builtinRegistry());
    World world({}, shared.resources);
    const SceneObject* card = shared.resources->findTemplate("BikeLanes");
    if (!card) {
        state.SkipWithError("the demo has no card BikeLanes");
        return;
    }
    SceneObject& parked = world.createObject("Parked");
    parked.SetActive(false);
    const std::uint64_t allocationsBefore = bench::allocationsOnThisThread();
    for (auto _ : state) {
        world.destroy(world.instantiate(*card, &parked));
        world.frame(0);
    }
    state.counters["allocations_per_copy"] =
        static_cast<double>(bench::allocationsOnThisThread() - allocationsBefore) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_CardCopy)->Unit(benchmark::kMicrosecond);

void BM_SceneCopy(benchmark::State& state) {
    const GameFolder game = demoGame();
    SessionOptions options;
    options.store = ":memory:";
    options.output = [](const std::string&) {};
    GameSession session(game, options);
    World& world = session.world();
    const auto* scene = world.resources().preparedScene(world.activeSceneName());
    if (!scene) {
        state.SkipWithError("the demo's first scene was not prepared");
        return;
    }
    const std::uint64_t allocationsBefore = bench::allocationsOnThisThread();
    for (auto _ : state) benchmark::DoNotOptimize(world.copyTrees(*scene));
    state.counters["allocations_per_copy"] =
        static_cast<double>(bench::allocationsOnThisThread() - allocationsBefore) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_SceneCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvel
