#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

// The least a component can do each frame without the compiler dropping the call.
class Ticker : public Component {
public:
    void update() override { benchmark::DoNotOptimize(++ticks_); }

private:
    std::uint64_t ticks_ = 0;
};

// One frame of a scene where nothing happens but the updates: the engine's fixed cost.
void BM_IdleSceneFrame(benchmark::State& state) {
    World world;
    const auto count = state.range(0);
    // Roots with a few children each, so activity is looked up through a hierarchy.
    for (std::int64_t i = 0; i < count; i += 10) {
        SceneObject& root = world.createObject("Group" + std::to_string(i));
        root.AddComponent<Ticker>();
        for (std::int64_t j = 1; j < 10 && i + j < count; ++j)
            world.createObject("Item" + std::to_string(j), &root).AddComponent<Ticker>();
    }
    world.frame(1.0f / 60);  // the starts happen outside the measurement
    for (auto _ : state) world.frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_IdleSceneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The end of a scene of many root objects, as at every game over: all of them destroyed in one
// frame.
void BM_DestroyManyRoots(benchmark::State& state) {
    World world;
    const auto count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::int64_t i = 0; i < count; ++i) world.createObject("Root").AddComponent<Ticker>();
        world.frame(1.0f / 60);
        state.ResumeTiming();
        for (const auto& root : world.roots()) world.destroy(*root);
        world.frame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyManyRoots)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvel
