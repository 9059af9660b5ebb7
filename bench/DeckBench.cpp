// Answering a card of a large deck on the real path: a generated game folder (100, 1,000 or
// 10,000 card templates in 10 groups) loaded through GameFolder and run by a GameSession on a
// SQLite store file, as the app runs it, with the printed output swallowed.
//
// Half of the cards carry two conditions on the scene's values (most of them hold, some hold
// about half of the time, some fail), the other half none; one group is closed by its own
// condition. Every answer moves two values by 1 to 3 in opposite directions, so the values'
// sum stays put; the benchmark answers the way that keeps the values nearest their middle,
// which keeps them far from the limits (0 and 100) that end the game.
//
// Counters are in microseconds. answer_* is one whole answer on the frame thread: the answer
// call plus every frame up to and including the one that destroys the card, draws, spawns the
// next one and hands its writes to the store. Between answers, outside the measurement, the
// new card has its first frame (its start, which writes its texts: show_frame_*) and the store
// is flushed, as the writer would have caught up while the player reads the card. "busy" runs
// the answers back to back; "paced" idles the thread 5 ms before each answer, as a game at
// 60 frames a second does between two answers, so the deck's data is no longer in the caches.
// allocations_per_answer counts the frame thread's calls of operator new in an answer.
// answer_cpu_* is the frame thread's own processor time in the answer: on a run pinned to one
// core the store's writer thread, woken at the end of the answer's frame, may take the core
// before the answer's clock stops, which answer_* then counts and answer_cpu_* does not.
//
// BM_PlainLoop is the same work written as a plain loop over flat arrays of the same deck:
// the conditions of every card, a weighted draw, and 40 writes into a map of strings.
// BM_AnswerStores holds one answer's store changes against saving each of them with one
// autocommit SQLite statement (SQLite's defaults) and with a rewrite of one JSON file.

#include <benchmark/benchmark.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "AllocationCount.hpp"
#include "BenchSupport.hpp"
#include "DeckGameFolder.hpp"
#include "NaiveStores.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using bench::cardTemplate;
using bench::Clock;
using bench::deckScene;
using bench::Json;
using bench::kMiddle;
using bench::kValueCount;
using bench::kValueNames;
using bench::micros;
using bench::Percentiles;
using bench::TempDir;
using bench::writeDeckGame;

// Before each paced answer, as between two answers of a game at 60 frames a second.
constexpr auto kPause = std::chrono::milliseconds(5);

// The processor time this thread has used, in microseconds.
double threadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The generated game running on its store file, with the first card on show.
class DeckGame {
public:
    explicit DeckGame(int cards) {
        writeDeckGame(dir_.path() / "game", cards);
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
std::unique_ptr<DeckGame> startGame(benchmark::State& state, int cards) {
    try {
        auto game = std::make_unique<DeckGame>(cards);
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

// The deck sizes every answer benchmark runs at; paced runs idle 5 ms an answer, so fewer.
void deckSizes(benchmark::internal::Benchmark* b, int iterations) {
    b->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(iterations);
    b->Unit(benchmark::kMicrosecond);
}
void busyDecks(benchmark::internal::Benchmark* b) {
    deckSizes(b, 3000);
}
void pacedDecks(benchmark::internal::Benchmark* b) {
    deckSizes(b, 400);
}

void BM_DeckAnswer(benchmark::State& state, bool paced) {
    const std::unique_ptr<DeckGame> started = startGame(state, static_cast<int>(state.range(0)));
    if (!started) return;
    DeckGame& game = *started;
    PrefsStore& store = game.session().world().store();
    store.flush();

    Percentiles answers(state.max_iterations), cpu(state.max_iterations),
        shows(state.max_iterations);
    std::int64_t frames = 0, gameOvers = 0, candidates = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const bool left = DeckGame::answerLeft();  // the player's choice is not measured
        if (paced) std::this_thread::sleep_for(kPause);
        const std::uint64_t allocationsBefore = bench::allocationsOnThisThread();
        const double cpuStart = threadCpuMicros();
        const auto start = Clock::now();
        const int took = game.answer(left);
        const auto shown = Clock::now();
        const double cpuUsed = threadCpuMicros() - cpuStart;
        const std::uint64_t allocated = bench::allocationsOnThisThread() - allocationsBefore;
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        if (took == 0) {
            // Not an answer that shows a next card: left out of the figures.
            ++gameOvers;
            game.recover();
            store.flush();
            continue;
        }
        answers.add(micros(shown - start));
        cpu.add(cpuUsed);
        allocations += allocated;
        frames += took;
        candidates += candidateCount();

        const auto showStart = Clock::now();
        game.session().frames(1);
        shows.add(micros(Clock::now() - showStart));
        store.flush();
    }
    answers.report(state, "answer");
    cpu.report(state, "answer_cpu");
    shows.report(state, "show_frame");
    const double answered = static_cast<double>(state.iterations() - gameOvers);
    state.counters["frames_per_answer"] = static_cast<double>(frames) / answered;
    state.counters["candidates"] = static_cast<double>(candidates) / answered;
    state.counters["allocations_per_answer"] = static_cast<double>(allocations) / answered;
    state.counters["game_overs"] = static_cast<double>(gameOvers);
    state.counters["log_complaints"] = game.complaints();
}
BENCHMARK_CAPTURE(BM_DeckAnswer, busy, false)->Apply(busyDecks);
BENCHMARK_CAPTURE(BM_DeckAnswer, paced, true)->Apply(pacedDecks);

// The candidate rebuild alone, on the deck as it stands after a few hundred answers.
void BM_DeckCandidateRebuild(benchmark::State& state) {
    const std::unique_ptr<DeckGame> started = startGame(state, 1000);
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

// The deck's part of an answer alone, back to back on the same values: the rebuild, the
// weighted pick and the recorded draw with its four stored entries. allocations_per_draw
// counts the frame thread's calls of operator new, the store's hand-off to its writer
// included.
void BM_DeckDraw(benchmark::State& state) {
    const std::unique_ptr<DeckGame> started = startGame(state, static_cast<int>(state.range(0)));
    if (!started) return;
    DeckGame& game = *started;
    CardStack& stack = DeckGame::deck();
    // No follow-up: every draw is the weighted one.
    stack.followUpCard = {};
    stack.clearFollowUpStack();
    PrefsStore& store = game.session().world().store();
    // Past the draws whose lists and buffers still grow.
    for (int i = 0; i < 50; ++i) stack.drawNextCard();
    store.flush();

    Percentiles draws(state.max_iterations);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t allocationsBefore = bench::allocationsOnThisThread();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(stack.drawNextCard());
        const auto done = Clock::now();
        allocations += bench::allocationsOnThisThread() - allocationsBefore;
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
        draws.add(micros(done - start));
        // The frame's writes go to the writer, as at the end of the answer's frame.
        store.endFrame();
    }
    draws.report(state, "draw");
    state.counters["allocations_per_draw"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["log_complaints"] = game.complaints();
}
BENCHMARK(BM_DeckDraw)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// ---- the same work as a plain loop ----

// The generated deck as flat arrays: a card's conditions are a range of `conditions`, a group's
// own condition is one entry of it (or none), and the counts are one array each.
class PlainDeck {
public:
    explicit PlainDeck(int cards) {
        const Json scene = deckScene(cards);
        const Json& groups = scene["objects"][3]["components"][0]["allCards"];
        for (const Json& group : groups) {
            const auto own = group.find("subStackCondition");
            groupCondition_.push_back(own == group.end() ? -1 : add((*own)[0]));
        }
        for (int i = 0; i < cards; ++i) {
            const Json script = cardTemplate(i, cards, i % 2 == 0)["components"][0];
            Card card;
            card.begin = static_cast<int>(conditions_.size());
            for (const Json& c : script.value("conditions", Json::array())) add(c);
            card.end = static_cast<int>(conditions_.size());
            card.weight = script["cardPropability"].get<float>();
            card.block = script.value("redrawBlockCnt", 0);
            cards_.push_back(card);
        }
        draws_.assign(cards_.size(), 0);
        blocks_.assign(cards_.size(), 0);
        for (int k = 0; k < 40; ++k) map_["entry" + std::to_string(k)] = "initial";
    }

    // The values move between answers as the game's answers move them.
    void step(std::mt19937& rng) {
        const auto a = static_cast<std::size_t>(rng() % kValueCount);
        const auto b = (a + 1 + rng() % (kValueCount - 1)) % kValueCount;
        const float change = static_cast<float>(1 + rng() % 3);
        const bool up = values_[a] <= values_[b];
        values_[a] += up ? change : -change;
        values_[b] -= up ? change : -change;
    }

    // The answer's work: candidates and weights, a weighted draw, the counts, 40 map writes.
    int answer(std::mt19937& rng) {
        candidates_.clear();
        weights_.clear();
        const std::size_t perGroup = cards_.size() / groupCondition_.size();
        for (std::size_t g = 0; g < groupCondition_.size(); ++g) {
            if (groupCondition_[g] >= 0 && !met(conditions_[groupCondition_[g]])) continue;
            for (std::size_t i = g * perGroup; i < (g + 1) * perGroup; ++i) {
                const Card& card = cards_[i];
                bool holds = true;
                for (int c = card.begin; holds && c < card.end; ++c) holds = met(conditions_[c]);
                if (!holds || blocks_[i] >= 1 || draws_[i] >= 100) continue;
                candidates_.push_back(static_cast<int>(i));
                weights_.push_back(card.weight);
            }
        }
        float total = 0;
        for (float w : weights_) total += w;
        float r = std::uniform_real_distribution<float>(0, total)(rng);
        std::size_t pick = 0;
        while (pick + 1 < weights_.size() && (r -= weights_[pick]) > 0) ++pick;
        const int card = candidates_.empty() ? 0 : candidates_[pick];
        ++draws_[card];
        blocks_[card] = cards_[card].block;
        for (int& block : blocks_) block = block > 0 ? block - 1 : 0;
        char digits[16];
        for (auto& [key, value] : map_) {
            const auto written = std::to_chars(digits, digits + sizeof digits, draws_[card]);
            value.assign(digits, written.ptr);
        }
        return card;
    }

private:
    struct Condition {
        int left = 0, right = -1;  // a right value: compareValues (greaterThanOrEqual)
        float min = 0, max = 100;
    };
    struct Card {
        int begin = 0, end = 0, block = 0;
        float weight = 1;
    };

    int add(const Json& c) {
        const auto index = [](const std::string& name) {
            for (int v = 0; v < kValueCount; ++v)
                if (name == kValueNames[v]) return v;
            return 0;
        };
        Condition condition;
        condition.left = index(c["value"].get<std::string>());
        if (c["type"] == "compareValues") condition.right = index(c["rValue"].get<std::string>());
        condition.min = c.value("valueMin", 0.0f);
        condition.max = c.value("valueMax", 100.0f);
        conditions_.push_back(condition);
        return static_cast<int>(conditions_.size() - 1);
    }
    bool met(const Condition& c) const {
        const float v = values_[c.left];
        if (c.right >= 0) return v >= values_[c.right];
        return c.min <= v && v <= c.max;
    }

    float values_[kValueCount] = {kMiddle, kMiddle, kMiddle, kMiddle};
    std::vector<Condition> conditions_;
    std::vector<int> groupCondition_;
    std::vector<Card> cards_;
    std::vector<int> draws_, blocks_, candidates_;
    std::vector<float> weights_;
    std::unordered_map<std::string, std::string> map_;
};

void BM_PlainLoop(benchmark::State& state, bool paced) {
    PlainDeck deck(static_cast<int>(state.range(0)));
    std::mt19937 rng(11);
    Percentiles answers(state.max_iterations);
    for (auto _ : state) {
        deck.step(rng);
        if (paced) std::this_thread::sleep_for(kPause);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(deck.answer(rng));
        const auto done = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
        answers.add(micros(done - start));
    }
    answers.report(state, "answer");
}
BENCHMARK_CAPTURE(BM_PlainLoop, busy, false)->Apply(busyDecks);
BENCHMARK_CAPTURE(BM_PlainLoop, paced, true)->Apply(pacedDecks);

// ---- the answer's changes in other stores ----

std::string entryText(const PrefValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    char digits[32];
    const auto written = std::holds_alternative<std::int32_t>(value)
                             ? std::to_chars(digits, digits + sizeof digits, std::get<0>(value))
                             : std::to_chars(digits, digits + sizeof digits, std::get<1>(value));
    return std::string(digits, written.ptr);
}

std::map<std::string, std::string> entriesAsText(const PrefsStore& store) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : store.entries()) out.emplace(key, entryText(value));
    return out;
}

// One answer on the 1,000-card deck: answer_* on the frame thread, durable_* until its changes
// are on disk; autocommit_* and json_file_* save the same changes one by one. Changes are the
// entries the answer left different, so a key written twice in one answer counts once there.
void BM_AnswerStores(benchmark::State& state) {
    const std::unique_ptr<DeckGame> started = startGame(state, 1000);
    if (!started) return;
    DeckGame& game = *started;
    PrefsStore& store = game.session().world().store();
    store.flush();
    TempDir dir;
    bench::AutocommitFile autocommit(dir.path() / "autocommit.db",
                                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
    bench::JsonFileStore jsonFile(dir.path() / "prefs.json", entriesAsText(store));

    Percentiles answers(state.max_iterations), durable(state.max_iterations),
        rows(state.max_iterations), files(state.max_iterations);
    std::int64_t changes = 0, answered = 0;
    for (auto _ : state) {
        const std::map<std::string, std::string> before = entriesAsText(store);
        const bool left = DeckGame::answerLeft();
        const auto start = Clock::now();
        const int took = game.answer(left);
        const auto shown = Clock::now();
        store.flush();
        const auto saved = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        if (took == 0) {
            game.recover();
            store.flush();
            continue;
        }
        std::vector<std::pair<std::string, std::string>> changed;
        for (auto& [key, text] : entriesAsText(store)) {
            const auto old = before.find(key);
            if (old == before.end() || old->second != text) changed.emplace_back(key, text);
        }
        const auto rowsStart = Clock::now();
        for (const auto& [key, text] : changed) autocommit.set(key, text);
        const auto rowsDone = Clock::now();
        for (const auto& [key, text] : changed) jsonFile.set(key, text);
        const auto filesDone = Clock::now();

        answers.add(micros(shown - start));
        durable.add(micros(saved - start));
        rows.add(micros(rowsDone - rowsStart));
        files.add(micros(filesDone - rowsDone));
        changes += static_cast<std::int64_t>(changed.size());
        ++answered;
        game.session().frames(1);
        store.flush();
    }
    answers.report(state, "answer");
    durable.report(state, "durable");
    rows.report(state, "autocommit");
    files.report(state, "json_file");
    if (answered > 0)
        state.counters["changes_per_answer"] =
            static_cast<double>(changes) / static_cast<double>(answered);
}
BENCHMARK(BM_AnswerStores)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvel
