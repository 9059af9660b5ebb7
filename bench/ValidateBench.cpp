// Validating a large game: a generated game of 10,000 cards read, installed, started and put
// through every authoring check, as `corvel validate` does (less the printing).

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "BenchSupport.hpp"
#include "corvel/authoring/DeepChecks.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/SceneCheck.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kCards = 10000;
constexpr int kGroups = 10;

// Creates missing parent folders first, as ofstream makes none; the temporary stream closes at the
// end of its statement, so the file is complete on return.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Cards with conditions, value changes, story extras, placeholders and follow-up chains, in
// groups with conditions of their own: every check has its work.
void writeLargeGame(const fs::path& dir) {
    writeFile(dir / "game.json", R"({ "name": "large", "firstScene": "Main" })");
    // Twenty empty assets of each kind: the cards pick theirs by i % 20, so fewer here would leave
    // some cards naming assets that do not exist.
    for (int i = 0; i < 20; ++i) {
        writeFile(dir / "assets/InventoryItem" / ("Item" + std::to_string(i) + ".json"), "{}");
        writeFile(dir / "assets/HistoryEvent" / ("Event" + std::to_string(i) + ".json"), "{}");
    }
    std::string groups;
    for (int g = 0; g < kGroups; ++g) {
        std::string cards;
        // Steps by kGroups from g, so each card lands in exactly one group: group 3 gets C3, C13
        // and so on up to C9993.
        for (int i = g; i < kCards; i += kGroups)
            cards += (cards.empty() ? "\"C" : ", \"C") + std::to_string(i) + "\"";
        // The lower bound is the group's own number, so all ten conditions differ: G0 takes money
        // from 0, G9 from 9.
        groups += std::string(g == 0 ? "" : ",\n") + R"({ "groupName": "G)" + std::to_string(g) +
                  R"(", "subStackCondition": [ { "value": "money", "valueMin": )" +
                  std::to_string(g) + R"(, "valueMax": 100 } ], "groupCards": [ )" + cards + " ] }";
    }
    // The scene holds what the cards refer to: the money and people values, an inventory and the
    // deck, with the groups spliced in.
    writeFile(dir / "scenes/Main.json", R"({ "objects": [
  { "name": "Values", "components": [ { "type": "valueManager" } ], "children": [
    { "name": "Money", "components": [ { "type": "ValueScript", "valueType": "money",
        "events": { "OnMin": [ { "target": "Game", "component": "GameStateManager", "method": "executeGameover" } ] } } ] },
    { "name": "People", "components": [ { "type": "ValueScript", "valueType": "people" } ] } ] },
  { "name": "Game", "components": [ { "type": "GameStateManager" } ] },
  { "name": "Translation", "components": [ { "type": "TranslationManager" } ] },
  { "name": "Inventory", "components": [ { "type": "Inventory" } ] },
  { "name": "Deck", "components": [ { "type": "CardStack", "fallBackCard": "C0", "allCards": [
)" + groups + " ] } ] } ] }");
    // The follow-up links stay one step long: C0 leads to C1 and C5 to C6, but neither C1 nor C6
    // leads on. The test of i + 1 keeps the last card from naming one that does not exist.
    for (int i = 0; i < kCards; ++i) {
        const std::string n = std::to_string(i);
        const std::string item = "Item" + std::to_string(i % 20);
        // Every fifth card leads on to the next one.
        const std::string followUp = i % 5 == 0 && i + 1 < kCards
                                         ? R"(, "followUpCard": "C)" + std::to_string(i + 1) + "\""
                                         : "";
        // For i = 57 the card allows money up to 50 + 7 = 57, uses Item17 and Event17, takes 1 + 3
        // = 4 money on the left and has no follow-up. Adding 1 keeps every left change nonzero,
        // from -1 to -9.
        writeFile(dir / "templates" / ("C" + n + ".json"),
                  R"({ "components": [ { "type": "EventScript",
  "conditions": [ { "value": "money", "valueMin": 0, "valueMax": )" +
                      std::to_string(50 + i % 50) +
                      R"( }, { "type": "items", "value": "money", "item": ")" + item +
                      R"(", "itemCompareType": "lessThan", "itemCmpValue": 5 } ],
  "textFields": { "questionText": { "textContent": "Card )" +
                      n + R"(: {value=money} ducats, {item=)" + item + R"(} held." } },
  "Results": {
    "resultLeft": { "modifiers": { "valueChanges": [ { "modifier": "money", "valueAdd": -)" +
                      std::to_string(1 + i % 9) + R"( } ],
      "extras": [ { "targetType": "item", "itemChange": { "item": ")" +
                      item + R"(" } },
                  { "targetType": "timeline", "historyEvent": { "newHistoryEvent": "Event)" +
                      std::to_string(i % 20) + R"(" } } ])" + followUp + R"( } },
    "resultRight": { "resultType": "conditional",
      "conditions": [ { "value": "people", "valueMin": 20, "valueMax": 80 } ],
      "modifiersTrue": { "valueChanges": [ { "modifier": "people", "valueAdd": 4 } ] },
      "modifiersFalse": { "valueChanges": [ { "modifier": "money", "valueAdd": 3 } ] } } } } ] })");
    }
}

void BM_ValidateLargeGame(benchmark::State& state) {
    // The folder is written once, before the loop starts the benchmark's timer, and must outlive
    // the loop, as every iteration loads it anew.
    corvel::bench::TempDir dir;
    writeLargeGame(dir.path());
    const corvel::LineSink quiet = [](const corvel::LogLine&) {};
    // Overwritten in each iteration, so the counter shows the last run's number, not a sum.
    std::size_t findings = 0;
    using corvel::bench::Clock;
    // Where the time goes: reading the folder, installing it, and the whole-game checks.
    Clock::duration reading{}, installing{}, checking{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const corvel::GameFolder game = corvel::GameFolder::load(dir.path());
        const corvel::Registry& registry = corvel::builtinRegistry();
        reading += Clock::now() - start;
        const Clock::time_point install = Clock::now();
        corvel::checkResources(game, registry, quiet);
        installing += Clock::now() - install;
        // The checks need the world that checkScene hands to this callback, so they are timed
        // inside it. What checkScene does around the callback is in none of the three counters, so
        // these need not add up to the benchmark's total.
        corvel::checkScene(
            game, registry, "Main", 3,
            [&](corvel::World& world) {
                const Clock::time_point check = Clock::now();
                const corvel::ContentPlace place(game, world, "Main");
                corvel::StoryUses story;
                std::vector<corvel::Finding> found = corvel::runSceneChecks(world, place, story);
                // Must follow runSceneChecks, which is given the empty story first; the findings
                // are counted after both.
                corvel::checkStoryState(story, found);
                findings = found.size();
                checking += Clock::now() - check;
            },
            quiet);
    }
    // Turns summed microseconds into milliseconds per iteration: with 3 iterations, a sum of
    // 6,000,000 divides by 3000 to give 2000 ms.
    const double runs = static_cast<double>(state.iterations()) * 1000;
    state.counters["read_ms"] = corvel::bench::micros(reading) / runs;
    state.counters["install_ms"] = corvel::bench::micros(installing) / runs;
    state.counters["checks_ms"] = corvel::bench::micros(checking) / runs;
    state.counters["cards"] = kCards;
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_ValidateLargeGame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
