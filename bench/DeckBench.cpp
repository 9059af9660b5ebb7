// Answering a card of a large deck on the real path: a generated game folder (1,000 card
// templates in 10 groups) loaded through GameFolder and run by a GameSession on a SQLite store
// file, as the app runs it, with the printed output swallowed.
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
// is flushed, as the writer would have caught up while the player reads the card.

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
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
using Json = nlohmann::ordered_json;
using bench::Clock;
using bench::micros;
using bench::Percentiles;
using bench::TempDir;

constexpr int kGroups = 10;
constexpr int kCardsPerGroup = 100;
constexpr int kCards = kGroups * kCardsPerGroup;
// The group whose own condition does not hold while the values stay near their middle.
constexpr int kClosedGroup = kGroups - 1;
constexpr float kMiddle = 50;
const char* const kValueNames[] = {"mayor_money", "mayor_people", "mayor_party", "mayor_police"};
constexpr int kValueCount = 4;

void writeJson(const fs::path& file, const Json& json) {
    std::ofstream(file) << json.dump(2);
}

Json call(const char* target, const char* component, const char* method) {
    return {{"target", target}, {"component", component}, {"method", method}};
}

std::string cardName(int i) {
    std::string digits = std::to_string(i);
    return "Card" + std::string(4 - digits.size(), '0') + digits;
}

Json standardCondition(const char* value, float min, float max) {
    return {{"type", "standard"}, {"value", value}, {"valueMin", min}, {"valueMax", max}};
}

// The two conditions of an even card: six of ten hold near the middle, three hold about half
// of the time, one fails at its first condition.
Json cardConditions(int i) {
    const char* a = kValueNames[(i / 2) % kValueCount];
    const char* b = kValueNames[(i / 2 + 1) % kValueCount];
    switch ((i / 2) % 10) {
        case 6:
            return Json::array({standardCondition(a, 0, 49), standardCondition(b, 0, 100)});
        case 7:
            return Json::array({standardCondition(b, 5, 95), standardCondition(a, 51, 100)});
        case 8:
            return Json::array({{{"type", "compareValues"},
                                 {"value", a},
                                 {"compareType", "greaterThanOrEqual"},
                                 {"rValue", b}},
                                standardCondition(b, 10, 90)});
        case 9:
            return Json::array({standardCondition(a, 90, 100), standardCondition(b, 0, 100)});
        default:
            return Json::array({standardCondition(a, 15, 85), standardCondition(b, 10, 90)});
    }
}

Json valueChange(const char* value, float add) {
    return {{"modificationType", "add"}, {"modifier", value}, {"valueAdd", add}};
}

Json text(const std::string& content, const char* field) {
    return {{"textContent", content}, {"textField", field}};
}

Json cardTemplate(int i, bool withConditions) {
    // Six pairs of the four values, so every value is moved by some cards.
    static constexpr int kPairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {0, 3}, {1, 2}};
    const char* a = kValueNames[kPairs[i % 6][0]];
    const char* b = kValueNames[kPairs[i % 6][1]];
    const float step = static_cast<float>(1 + i % 3);

    Json left = {{"resultType", "simple"},
                 {"modifiers",
                  {{"valueChanges", Json::array({valueChange(a, step), valueChange(b, -step)})}}}};
    Json right = {{"resultType", "simple"},
                  {"modifiers",
                   {{"valueChanges", Json::array({valueChange(a, -step), valueChange(b, step)})}}}};
    // A few answers queue a later card, so the follow-up queue is in use.
    if (i % 50 == 1) {
        left["modifiers"]["followUpCard"] = cardName((i + 7) % kCards);
        left["modifiers"]["followUpDelay"] = {{"min", 2}, {"max", 4}};
    }

    Json script = {
        {"type", "EventScript"},
        {"textFields",
         {{"titleText", text("Adviser " + std::to_string(i % 17), "Title")},
          {"questionText",
           text(i % 3 == 0 ? "The coffers hold {value=mayor_money,format=0} ducats. Spend some?"
                           : "Question number " + std::to_string(i) + " of the council.",
                "Question")},
          {"answerLeft", text("No", "AnswerLeft")},
          {"answerRight", text("Yes", "AnswerRight")}}},
        {"cardPropability", 0.5 + (i % 4) * 0.5},
        {"Results", {{"resultLeft", left}, {"resultRight", right}}}};
    if (i % 5 == 0) script["redrawBlockCnt"] = 20;
    if (withConditions) script["conditions"] = cardConditions(i);

    Json children = Json::array();
    for (const char* child : {"Title", "Question", "AnswerLeft", "AnswerRight"})
        children.push_back({{"name", child}, {"components", Json::array({{{"type", "Text"}}})}});
    return {
        {"name", cardName(i)},
        {"components",
         Json::array({script,
                      {{"type", "Animator"},
                       {"parameters", Json::array({{{"name", "CardPos"}, {"type", "Float"}},
                                                   {{"name", "CardPosY"}, {"type", "Float"}}})}}})},
        {"children", children}};
}

Json valueObject(const char* value) {
    const Json gameOver = Json::array({call("Game", "GameStateManager", "executeGameover")});
    return {
        {"name", value},
        {"components",
         Json::array({{{"type", "ValueScript"},
                       {"valueType", value},
                       {"limits", {{"min", 0}, {"max", 100}, {"randomMin", 45}, {"randomMax", 55}}},
                       {"events", {{"OnMin", gameOver}, {"OnMax", gameOver}}}}})}};
}

Json deckScene() {
    Json values = Json::array();
    for (const char* value : kValueNames) values.push_back(valueObject(value));

    Json groups = Json::array();
    for (int g = 0; g < kGroups; ++g) {
        Json cards = Json::array();
        for (int c = 0; c < kCardsPerGroup; ++c) cards.push_back(cardName(g * kCardsPerGroup + c));
        Json group = {{"groupName", "Group" + std::to_string(g)}};
        if (g == kClosedGroup)
            group["subStackCondition"] = Json::array({standardCondition("mayor_party", 0, 30)});
        else if (g % 2 == 0)
            group["subStackCondition"] = Json::array({standardCondition("mayor_money", 0, 100)});
        group["groupCards"] = cards;
        groups.push_back(group);
    }

    Json swipes = Json::object();
    for (const char* direction : {"Left", "Right", "Up", "Down"}) {
        const std::string method = std::string(1, static_cast<char>(std::tolower(direction[0]))) +
                                   (direction + 1) + "Swipe";
        swipes["swipe" + std::string(direction)] =
            Json::array({call("Deck", "CardStack", method.c_str())});
        swipes["swipe" + std::string(direction) + "Preview"] =
            Json::array({call("Deck", "CardStack", (method + "Preview").c_str())});
    }
    swipes["swipePreviewReset"] = Json::array({call("Deck", "CardStack", "resetSwipePreview")});

    return {{"objects",
             Json::array(
                 {{{"name", "Values"},
                   {"components", Json::array({{{"type", "valueManager"}}})},
                   {"children", values}},
                  {{"name", "Game"},
                   {"components",
                    Json::array({{{"type", "GameStateManager"},
                                  {"OnNewGame", Json::array({call("Values", "valueManager",
                                                                  "setRandomValues")})}}})}},
                  {{"name", "Translation"},
                   {"components", Json::array({{{"type", "TranslationManager"}}})}},
                  {{"name", "Deck"},
                   {"components",
                    Json::array({{{"type", "CardStack"},
                                  {"allCards", groups},
                                  {"fallBackCard", "Fallback"},
                                  {"swipe", "SwipeInput"},
                                  {"CardParent", "Table"},
                                  // Below one frame's step, so a card flies out in one frame.
                                  {"moveOutMax", 0.5},
                                  {"onCardSwipe",
                                   Json::array({call("Game", "GameStateManager", "swipe")})}}})}},
                  {{"name", "SwipeInput"},
                   {"components",
                    Json::array(
                        {{{"type", "Swipe"}, {"swipeScale", {10, 10}}, {"usualSwipes", swipes}}})}},
                  {{"name", "Table"}}})}};
}

void writeDeckGame(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    writeJson(dir / "game.json", {{"name", "deckbench"}, {"firstScene", "Main"}});
    writeJson(dir / "scenes" / "Main.json", deckScene());
    for (int i = 0; i < kCards; ++i)
        writeJson(dir / "templates" / (cardName(i) + ".json"), cardTemplate(i, i % 2 == 0));
    Json fallback = cardTemplate(0, false);
    fallback["name"] = "Fallback";
    writeJson(dir / "templates" / "Fallback.json", fallback);
}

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
