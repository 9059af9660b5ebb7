// Drawing a scene at 1080×1920 with the software renderer offscreen, as the window does each
// frame: layout, then every element. Nothing changes between the measured frames, so the
// counters of re-rendered texts and re-uploaded textures must stay at zero.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "../BenchSupport.hpp"
#include "SceneRenderer.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"

namespace corvel {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;

void drawGame(benchmark::State& state, const std::filesystem::path& gameDir) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl::Libraries libraries;
    const GameFolder game = GameFolder::load(gameDir);
    SessionOptions options;
    options.store = ":memory:";
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.output = [](const std::string&) {};
    GameSession session(game, options);
    session.frames(10);  // the first card is on show

    sdl::Surface target(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    sdl::Renderer renderer(SDL_CreateSoftwareRenderer(target.get()));
    SceneRenderer scene(renderer.get(), gameDir);
    WidgetInput widgets;
    std::vector<LayoutBox> boxes;
    const Vector2 reference = game.info().referenceResolution;
    const Vector2 screen{kWidth, kHeight};
    auto frame = [&] {
        layoutScene(session.world(), reference, screen, boxes);
        scene.draw(session.world(), boxes, widgets, reference, screen);
    };
    frame();  // pictures and texts are made outside the measurement
    const RenderStats before = scene.stats();
    bench::Percentiles frames(1024);
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        frame();
        frames.add(bench::micros(bench::Clock::now() - start));
    }
    frames.report(state, "frame");
    const double n = static_cast<double>(state.iterations());
    state.counters["boxes"] = static_cast<double>(boxes.size());
    state.counters["text_renders_per_frame"] =
        static_cast<double>(scene.stats().textRenders - before.textRenders) / n;
    state.counters["texture_uploads_per_frame"] =
        static_cast<double>(scene.stats().textureUploads - before.textureUploads) / n;
}

void BM_DrawDemoScene(benchmark::State& state) {
    drawGame(state, std::filesystem::path(CORVEL_GAMES_DIR) / "demo");
}
BENCHMARK(BM_DrawDemoScene)->Unit(benchmark::kMillisecond);

// The drawing fixture scaled up from 200×300: images, a rotated square, fills and texts.
void BM_DrawFixtureScene(benchmark::State& state) {
    drawGame(state, std::filesystem::path(CORVEL_TESTS_DIR) / "desktop" / "drawing" / "game");
}
BENCHMARK(BM_DrawFixtureScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvel
