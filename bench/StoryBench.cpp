// One story-state change at sizes 1, 100 and 10,000 for each record (log lines, item kinds,
// quests, years of the timeline, dictionary entries), side by side with the whole rewrite the
// records made before at every change. Three rows per record and size:
//   change         the change alone, 16 to a frame; its record reaches the store at the end of
//                  the frame
//   change+frame   the change and the end of its frame (the record handed to the store,
//                  scrambled and hashed), as when every frame holds one change
//   whole rewrite  what each change cost on top before: the record's JSON tree, its text,
//                  scrambling and the store write (16 to a frame)
//   +frame, file   change+frame with the store on a SQLite file: what the frame thread still
//                  pays to hand the record to the writer, which hashes and commits it
// Only the change is timed (manual time, in thread CPU time); the rest of its frame and restoring
// the record's size between changes are not.

#include <benchmark/benchmark.h>

#include <boost/describe.hpp>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/GameLogger.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

// The thread's own CPU time: the machine the figures come from runs other builds too, and a
// wall clock would count the time the benchmark was not running.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
constexpr float kDt = 0.02f;

enum Row { kChange = 0, kChangeAndFrame = 1, kWholeRewrite = 2, kChangeAndFrameOnFile = 3 };
constexpr std::size_t kChangesPerFrame = 16;

std::string numbered(const char* prefix, std::size_t i) {
    std::string digits = std::to_string(i);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return prefix + digits;
}

// The row's store: the default in-memory one, or a SQLite file in a folder of its own.
WorldOptions storeFor(const benchmark::State& state, const bench::TempDir& dir) {
    WorldOptions options;
    if (state.range(1) == kChangeAndFrameOnFile)
        options.store = std::make_shared<PrefsStore>(openSqliteBackend(dir.path() / "prefs.db"));
    return options;
}

template <class Definition>
Definition& define(World& world, const char* className, const std::string& key) {
    const ObjectType* type = builtinRegistry().find(className);
    std::unique_ptr<Asset> asset(dynamic_cast<Asset*>(type->create().release()));
    asset->name = key;
    return static_cast<Definition&>(world.resources().addAsset(std::move(asset), *type));
}

// Times one change per iteration; `restore` runs untimed before it, `rewrite` is the former
// save of the record.
template <class Change, class Restore, class Rewrite>
void timeChanges(benchmark::State& state, World& world, Change change, Restore restore,
                 Rewrite rewrite) {
    const auto row = state.range(1) == kChangeAndFrameOnFile ? kChangeAndFrame
                                                             : static_cast<Row>(state.range(1));
    world.store().endFrame();
    std::size_t i = 0;
    for (auto _ : state) {
        restore(i);
        if (row == kWholeRewrite) change(i);
        const double start = threadSeconds();
        if (row == kWholeRewrite) {
            rewrite();
        } else {
            change(i);
            if (row == kChangeAndFrame) world.store().endFrame();
        }
        const double end = threadSeconds();
        state.SetIterationTime(end - start);
        // The rest of the frame: routines the change started (the new-item panels) run. A frame
        // holds many plain changes, one change+frame, as the rows say.
        if (row == kChangeAndFrame || i % kChangesPerFrame == kChangesPerFrame - 1)
            world.frame(kDt);
        ++i;
    }
}

void rows(benchmark::internal::Benchmark* b) {
    for (long size : {1, 100, 10000})
        for (long row : {kChange, kChangeAndFrame, kWholeRewrite, kChangeAndFrameOnFile})
            b->Args({size, row});
    b->ArgNames({"size", "row"})->UseManualTime()->Unit(benchmark::kMicrosecond);
}

// ---- game log: one line more ----

void BM_StoryGameLogLine(benchmark::State& state) {
    const bench::TempDir dir;
    World world(storeFor(state, dir));
    auto& logger = world.createObject("Log").AddComponent<GameLogger>();
    world.frame(kDt);
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto fill = [&] {
        logger.clearGameLog();
        for (std::size_t i = 0; i < size; ++i)
            logger.logs.gameLogs.push_back(numbered("The mayor opened the harbour, year ", i));
        logger.saveGameLogs();
        world.store().endFrame();
    };
    fill();
    timeChanges(
        state, world, [&](std::size_t i) { logger.addGameLog(numbered("A new line ", i), -1); },
        [&](std::size_t i) {
            // The log only grows; it is brought back to its size now and then.
            if (i % 64 == 63) fill();
        },
        [&] {
            world.store().SetString(GameLogger::logKey, toJsonText(logger.logs));
            world.store().SetString(GameLogger::splitLogKey, toJsonText(logger.splitLogs));
        });
}
BENCHMARK(BM_StoryGameLogLine)->Apply(rows);

// ---- inventory: one less of a held kind ----
// A loss rather than a gain: every gain starts a new-item panel routine, and gains faster than
// the panels show pile those up (a cost of the panels, not of the stored record).

void BM_StoryInventoryRemoveOne(benchmark::State& state) {
    const bench::TempDir dir;
    World world(storeFor(state, dir));
    world.createObject("Translation").AddComponent<TranslationManager>();
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<InventoryItem*> items;
    for (std::size_t i = 0; i < size; ++i) {
        items.push_back(&define<InventoryItem>(world, "InventoryItem", numbered("item_", i)));
        items.back()->maxItems = 1 << 30;
    }
    auto& inventory = world.createObject("Inventory").AddComponent<Inventory>();
    // Held from the start, in plenty.
    for (InventoryItem* item : items)
        inventory.inventory.items.push_back({item->name, item, 1 << 29, true});
    inventory.save();
    world.frame(kDt);
    timeChanges(
        state, world, [&](std::size_t i) { inventory.AddItemAmount(items[(i * 7919) % size], -1); },
        [](std::size_t) {},
        [&] { SecureKeystash::SetString(Inventory::jsonKey, toJsonText(inventory.inventory)); });
}
BENCHMARK(BM_StoryInventoryRemoveOne)->Apply(rows);

// ---- dictionary: a new value for a key ----
// Each change gives its entry another length, the case that moves the text after it: a key's
// values alternate between a long and a short form from one round over the keys to the next.

void BM_StoryDictionarySet(benchmark::State& state) {
    const bench::TempDir dir;
    World world(storeFor(state, dir));
    const auto size = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> keys;
    GameDictionary::Map map;
    for (std::size_t i = 0; i < size; ++i) {
        keys.push_back(numbered("fact_", i));
        GameDictionary::SetEntry(keys.back(), "value");
        map[keys.back()] = "value";
    }
    timeChanges(
        state, world,
        [&](std::size_t i) {
            GameDictionary::SetEntry(keys[(i * 7919) % size],
                                     numbered((i / size) % 2 == 0 ? "value " : "v", i));
        },
        [](std::size_t) {},
        [&] {
            // The map as the rewrite saw it; its entries' values do not change the cost.
            GameDictionary::C_KeyValueArray pairs;
            SecureKeystash::SetString(GameDictionary::jsonKey,
                                      toJsonText(pairs.ToKeyValuePairs(map)));
        });
}
BENCHMARK(BM_StoryDictionarySet)->Apply(rows);

// ---- timeline: one event more, in a later year ----

void BM_StoryTimelineEvent(benchmark::State& state) {
    const bench::TempDir dir;
    World world(storeFor(state, dir));
    world.createObject("Translation").AddComponent<TranslationManager>();
    world.createObject("Values").AddComponent<valueManager>();
    auto object = std::make_unique<SceneObject>("Years");
    auto& years = object->AddComponent<ValueScript>();
    years.valueType = valueDefinitions::years;
    world.adopt(std::move(object), world.find("Values"));
    HistoryEvent& event = define<HistoryEvent>(world, "HistoryEvent", "election");
    auto& timeline = world.createObject("Timeline").AddComponent<Timeline>();
    timeline.timeValue = valueDefinitions::years;
    world.frame(kDt);
    world.frame(kDt);
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto fill = [&] {
        timeline.ResetHistoryData();
        for (std::size_t i = 0; i < size; ++i) {
            years.value = static_cast<float>(i);
            timeline.AddHistoryEvent(&event, "A year of peace");
        }
        world.store().endFrame();
    };
    fill();
    timeChanges(
        state, world,
        [&](std::size_t) {
            years.value += 1;
            timeline.AddHistoryEvent(&event, "A year of peace");
        },
        [&](std::size_t i) {
            if (i % 64 == 63) fill();
        },
        [&] { SecureKeystash::SetString(Timeline::jsonKey, toJsonText(timeline.history)); });
}
BENCHMARK(BM_StoryTimelineEvent)->Apply(rows);

// ---- quests: an active quest finished ----

// The book as the rewrite stored it: the active list as copies of its states.
struct WholeQuestBook {
    std::int32_t nrOfQuests = 0;
    std::int32_t nrOfActiveQuests = 0;
    std::int32_t nrOfFinishedQuests = 0;
    std::vector<Quests::C_QuestState> quests;
    std::vector<Quests::C_QuestState> activeQuests;
};
BOOST_DESCRIBE_STRUCT(WholeQuestBook, (),
                      (nrOfQuests, nrOfActiveQuests, nrOfFinishedQuests, quests, activeQuests))

void BM_StoryQuestFinish(benchmark::State& state) {
    const bench::TempDir dir;
    World world(storeFor(state, dir));
    world.createObject("Translation").AddComponent<TranslationManager>();
    const auto size = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < size; ++i)
        define<QuestDefinition>(world, "QuestDefinition", numbered("quest_", i)).questRepeatType =
            QuestDefinition::E_QuestRepeatType::repeatable;
    auto& book = world.createObject("Quests").AddComponent<Quests>();
    book.maxNrOfActiveQuests = 1;
    world.frame(kDt);
    timeChanges(
        state, world,
        [&](std::size_t) {
            const std::vector<const Quests::C_QuestState*> active = book.activeQuestStates();
            if (!active.empty()) book.fullfill_quest_if_active(active.front()->quest.get());
        },
        // Activation draws among every quest, so it waits outside the timing.
        [&](std::size_t) { book.FillActiveQuests(); },
        [&] {
            WholeQuestBook whole{book.questBook.nrOfQuests,
                                 book.questBook.nrOfActiveQuests,
                                 book.questBook.nrOfFinishedQuests,
                                 book.questBook.quests,
                                 {}};
            for (const Quests::C_QuestState* active : book.activeQuestStates())
                whole.activeQuests.push_back(*active);
            SecureKeystash::SetString(Quests::jsonKey, toJsonText(whole));
        });
}
BENCHMARK(BM_StoryQuestFinish)->Apply(rows);

}  // namespace
}  // namespace corvel
