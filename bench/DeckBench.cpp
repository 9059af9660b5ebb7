// Answering a card of a large deck on the real path: the generated game folder (1,000 card
// templates in 10 groups, see DeckGameFolder.hpp) loaded through GameFolder and run by a
// GameSession on a SQLite store file, as the app runs it, with the printed output swallowed.
// The benchmark answers the way that keeps the values nearest their middle.
//
// Counters are in microseconds. answer_* is one whole answer on the frame thread: the answer
// call plus every frame up to and including the one that destroys the card, draws, spawns the
// next one and hands its writes to the store. Between answers, outside the measurement, the
// new card has its first frame (its start, which writes its texts: show_frame_*) and the store
// is flushed, as the writer would have caught up while the player reads the card.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.hpp"
#include "DeckGameFolder.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using bench::Clock;
using bench::kMiddle;
using bench::micros;
using bench::Percentiles;
using bench::TempDir;
using bench::writeDeckGame;

// The generated game running on its store file, with the first card on show.
class DeckGame {
public:
    DeckGame() {
        writeDeckGame(dir_.path() / "game");
        folder_ = std::make_unique<GameFolder>(GameFolder::load(dir_.path() / "game"));
        SessionOptions options;
        options.store = (dir_.path() / "prefs.sqlite").string();
        options.dataDir = dir_.path() / "data";
        options.seed = 11;
        options.dt = 1.0f / 60;
        options.output = [this](const std::string& line) {
            if (line.starts_with("warning:") || line.starts_with("error:")) ++complaints_;
        };
        session_ = std::make_unique<GameSession>(*folder_, std::move(options));
        for (int i = 0; i < 10 && !shownCard(); ++i) session_->frames(1);
    }

    bool ready() const { return session_->contentErrors() == 0 && shownCard(); }
    GameSession& session() { return *session_; }
    int complaints() const { return complaints_; }

    static CardStack& deck() { return *CardStack::instance; }
    static const EventScript* shownCard() {
        const CardStack* deck = CardStack::instance;
        const SceneObject* card = deck ? deck->spawnedCard.get() : nullptr;
        return card ? card->GetComponent<EventScript>() : nullptr;
    }

    // Left unless right leaves the values nearer their middle.
    static bool answerLeft() {
        const EventScript* card = shownCard();
        const valueManager* values = valueManager::instance;
        float leftCost = 0, rightCost = 0;
        for (const auto& change : card->Results.resultLeft.modifiers.valueChanges) {
            const ValueScript* v = values->getFirstFittingValue(change.modifier);
            const float now = v->value - kMiddle;
            leftCost += std::pow(now + change.valueAdd, 2.0f);
            rightCost += std::pow(now - change.valueAdd, 2.0f);
        }
        return leftCost <= rightCost;
    }

    // Answers and runs frames until the next card is on show; the frames it took, or 0 when
    // the answer ended the game.
    int answer(bool left) {
        CardStack& stack = deck();
        if (left)
            stack.leftSwipe();
        else
            stack.rightSwipe();
        int frames = 0;
        while (CardStack::instance == &stack && stack.isFlyingOut() && frames < 100) {
            session_->frames(1);
            ++frames;
        }
        const GameStateManager* state = GameStateManager::instance;
        if (CardStack::instance != &stack || !state ||
            state->gamestate != GameStateManager::gameActive)
            return 0;
        return frames;
    }

    // After a game over: frames until the next game shows its first card.
    void recover() {
        for (int i = 0; i < 20 && !shownCard(); ++i) session_->frames(1);
    }

private:
    TempDir dir_;
    std::unique_ptr<GameFolder> folder_;
    int complaints_ = 0;
    std::unique_ptr<GameSession> session_;
};

// The game, or none (with the benchmark skipped) when the generated folder does not start.
std::unique_ptr<DeckGame> startGame(benchmark::State& state) {
    try {
        auto game = std::make_unique<DeckGame>();
        if (game->ready()) return game;
        state.SkipWithError("the generated game did not start with a card on show");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    return nullptr;
}

int candidateCount() {
    const CardStack& stack = DeckGame::deck();
    return static_cast<int>(stack.availableCards.size() + stack.highPriorityCards.size());
}

void BM_DeckAnswer(benchmark::State& state) {
    const std::unique_ptr<DeckGame> started = startGame(state);
    if (!started) return;
    DeckGame& game = *started;
    PrefsStore& store = game.session().world().store();
    store.flush();

    Percentiles answers(state.max_iterations), shows(state.max_iterations);
    std::int64_t frames = 0, gameOvers = 0, candidates = 0;
    for (auto _ : state) {
        const bool left = DeckGame::answerLeft();  // the player's choice is not measured
        const auto start = Clock::now();
        const int took = game.answer(left);
        const auto shown = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        if (took == 0) {
            // Not an answer that shows a next card: left out of the figures.
            ++gameOvers;
            game.recover();
            store.flush();
            continue;
        }
        answers.add(micros(shown - start));
        frames += took;
        candidates += candidateCount();

        const auto showStart = Clock::now();
        game.session().frames(1);
        shows.add(micros(Clock::now() - showStart));
        store.flush();
    }
    answers.report(state, "answer");
    shows.report(state, "show_frame");
    const double answered = static_cast<double>(state.iterations() - gameOvers);
    state.counters["frames_per_answer"] = static_cast<double>(frames) / answered;
    state.counters["candidates"] = static_cast<double>(candidates) / answered;
    state.counters["game_overs"] = static_cast<double>(gameOvers);
    state.counters["log_complaints"] = game.complaints();
}
BENCHMARK(BM_DeckAnswer)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// The candidate rebuild alone, on the deck as it stands after a few hundred answers.
void BM_DeckCandidateRebuild(benchmark::State& state) {
    const std::unique_ptr<DeckGame> started = startGame(state);
    if (!started) return;
    DeckGame& game = *started;
    for (int i = 0; i < 300; ++i) {
        if (game.answer(DeckGame::answerLeft()) == 0) game.recover();
        game.session().frames(1);
    }
    game.session().world().store().flush();

    CardStack& stack = DeckGame::deck();
    Percentiles rebuilds(state.max_iterations);
    for (auto _ : state) {
        const auto start = Clock::now();
        stack.sortForPossibleCards();
        const auto done = Clock::now();
        benchmark::DoNotOptimize(stack.availableCards.data());
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
        rebuilds.add(micros(done - start));
    }
    rebuilds.report(state, "rebuild");
    state.counters["candidates"] = candidateCount();
    state.counters["log_complaints"] = game.complaints();
}
BENCHMARK(BM_DeckCandidateRebuild)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvel
