// The developer overlay's cost per frame: the demo drawn at 1080×1920 with the software
// renderer and its deck grown to 1,000 cards, with the overlay closed and open. The open
// overlay asks the deck for the chances of the next draw every frame; its picture is made again
// only when its text changes, which it does not between the measured frames.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "../BenchSupport.hpp"
#include "DeveloperOverlay.hpp"
#include "SceneRenderer.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"

namespace corvel {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kDeckSize = 1000;

// The deck's first group filled up to kDeckSize cards of weights 1 to 5, made in cards.
void growDeck(CardStack& deck, std::vector<std::unique_ptr<SceneObject>>& cards) {
    auto& group = deck.allCards.front().groupCards;
    while (group.size() < kDeckSize) {
        cards.push_back(std::make_unique<SceneObject>("Extra" + std::to_string(cards.size())));
        cards.back()->AddComponent<EventScript>().cardPropability =
            static_cast<float>(1 + cards.size() % 5);
        group.push_back(TemplateRef{cards.back().get()});
    }
}

void drawWithOverlay(benchmark::State& state, bool open) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl::Libraries libraries;
    const std::filesystem::path gameDir = std::filesystem::path(CORVEL_GAMES_DIR) / "demo";
    const GameFolder game = GameFolder::load(gameDir);
    // Declared before the session: the deck refers to them until it goes.
    std::vector<std::unique_ptr<SceneObject>> cards;
    SessionOptions options;
    options.store = ":memory:";
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.output = [](const std::string&) {};
    GameSession session(game, options);
    session.frames(10);  // the first card is on show
    CardStack* deck = CardStack::instance;
    if (!deck || deck->allCards.empty()) {
        state.SkipWithError("the demo has no deck");
        return;
    }
    growDeck(*deck, cards);

    sdl::Surface target(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    sdl::Renderer renderer(SDL_CreateSoftwareRenderer(target.get()));
    SceneRenderer scene(renderer.get(), gameDir);
    DeveloperOverlay overlay;
    overlay.setRenderer(renderer.get());
    if (open) {
        session.world().input().pressKey("F1");
        session.frames(1);
        overlay.afterFrame(session.world());
    }
    WidgetInput widgets;
    std::vector<LayoutBox> boxes;
    const Vector2 reference = game.info().referenceResolution;
    const Vector2 screen{kWidth, kHeight};
    auto frame = [&] {
        layoutScene(session.world(), reference, screen, boxes);
        scene.draw(session.world(), boxes, widgets, reference, screen);
        overlay.afterFrame(session.world());
        overlay.draw(screen);
    };
    frame();  // pictures and texts are made outside the measurement
    bench::Percentiles frames(1024);
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        frame();
        frames.add(bench::micros(bench::Clock::now() - start));
    }
    frames.report(state, "frame");
    state.counters["overlay_lines"] = static_cast<double>(overlay.lines().size());
    state.counters["cards_with_chance"] = static_cast<double>(deck->nextDrawChances().cards.size());
    overlay.setRenderer(nullptr);
}

void BM_DemoDeckOf1000OverlayClosed(benchmark::State& state) {
    drawWithOverlay(state, false);
}
BENCHMARK(BM_DemoDeckOf1000OverlayClosed)->Unit(benchmark::kMillisecond);

void BM_DemoDeckOf1000OverlayOpen(benchmark::State& state) {
    drawWithOverlay(state, true);
}
BENCHMARK(BM_DemoDeckOf1000OverlayOpen)->Unit(benchmark::kMillisecond);

// The deck's part of an open overlay: the candidates of 1,000 cards and their chances.
void BM_NextDrawChancesOf1000(benchmark::State& state) {
    const GameFolder game = GameFolder::load(std::filesystem::path(CORVEL_GAMES_DIR) / "demo");
    std::vector<std::unique_ptr<SceneObject>> cards;
    SessionOptions options;
    options.store = ":memory:";
    options.output = [](const std::string&) {};
    GameSession session(game, options);
    session.frames(10);
    CardStack* deck = CardStack::instance;
    if (!deck || deck->allCards.empty()) {
        state.SkipWithError("the demo has no deck");
        return;
    }
    growDeck(*deck, cards);
    for (auto _ : state) benchmark::DoNotOptimize(deck->nextDrawChances());
}
BENCHMARK(BM_NextDrawChancesOf1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvel
