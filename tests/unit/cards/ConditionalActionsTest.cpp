// Conditional action lists: when they test, when an entry acts, and how pre-conditions keep
// the entries' results; the result applied on demand.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/ResultCheat.hpp"
#include "corvel/cards/conditionalActionList.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using List = conditionalActionList;
using Timing = List::E_InvokeTimingTypes;
using Behavior = List::E_ExectionBehaviorTypes;
using Entry = List::C_ValueContentToAction;
using V = valueDefinitions::values;
using testsupport::addTo;
using testsupport::between;

constexpr float kDt = 0.02f;

// Money decides the entries, health is the pre-condition's switch (1 = open) and army counts
// the entries' changes. The list is configured before it enters the scene and starts with
// the first frame; its entries are initialised in the second.
class ConditionalActionsTest : public ::testing::Test {
protected:
    ConditionalActionsTest() {
        world.createObject("Translation").AddComponent<TranslationManager>();
        world.createObject("Values").AddComponent<valueManager>();
        money = &value("Money", V::money, 0);
        gate = &value("Gate", V::health, 1);
        army = &value("Army", V::army, 0);
    }

    ValueScript& value(const std::string& name, V type, float amount) {
        return testsupport::addValueUnder(world, world.find("Values"), name, type, amount,
                                          [](ValueScript& vs) {
                                              vs.limits = {-1000, 1000, 0, 0, true};
                                          });
    }

    // An entry acting while money is in [50, 100]; its hook notes the frame it acts in.
    Entry moneyEntry(int label) {
        Entry entry;
        entry.elementCondition.conditions = {between(V::money, 50, 100)};
        entry._event.AddListener([this, label] {
            acts.push_back({label, world.time().frameCount});
        });
        return entry;
    }

    List& makeList(Timing timing, Behavior behavior, std::vector<Entry> entries,
                   bool gated = false) {
        auto object = std::make_unique<SceneObject>("Actions");
        List& list = object->AddComponent<List>();
        list.testTiming = timing;
        list.executionBehavior = behavior;
        list.actionList = std::move(entries);
        if (gated) list.preConditions.conditions = {between(V::health, 1, 1)};
        world.adopt(std::move(object), nullptr);
        baseFrame = world.time().frameCount;
        return list;
    }

    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.frame(kDt);
    }
    // The frames label 0 acted in, counted from the list's start frame as 1.
    std::vector<std::int64_t> actFrames() const {
        std::vector<std::int64_t> frames;
        for (const auto& [label, frameNr] : acts)
            if (label == 0) frames.push_back(frameNr - baseFrame);
        return frames;
    }

    World world;
    const std::vector<LogLine>& log = world.log().capture();
    ValueScript* money = nullptr;
    ValueScript* gate = nullptr;
    ValueScript* army = nullptr;
    std::vector<std::pair<int, std::int64_t>> acts;
    std::int64_t baseFrame = 0;
    float armyAtHook = 0;
};

TEST_F(ConditionalActionsTest, CyclicTestingActsByBehaviorFrameByFrame) {
    struct Case {
        const char* name;
        Behavior behavior;
        // Money set before frames 1, 2, ...
        std::vector<float> amounts;
        std::vector<std::int64_t> actFrames;
    };
    const Case cases[] = {
        // Already true when initialised: no change of state until it has been false.
        {"onStateChange true from start",
         Behavior::onStateChange,
         {60, 60, 60, 10, 60, 60, 70},
         {5}},
        {"onStateChange false from start",
         Behavior::onStateChange,
         {10, 10, 60, 60, 10, 60},
         {3, 6}},
        {"always", Behavior::always, {60, 60, 60, 10, 60, 60}, {2, 3, 5, 6}},
        // Frame 1 is before the initialisation: nothing is tested in it.
        {"always, nothing in the start frame", Behavior::always, {60, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        acts.clear();
        List& list = makeList(Timing::cyclic, c.behavior, {moneyEntry(0)});
        for (float amount : c.amounts) {
            money->value = amount;
            frame();
        }
        EXPECT_EQ(actFrames(), c.actFrames);
        world.destroy(list.gameObject());
        frame();
    }
}

TEST_F(ConditionalActionsTest, AnActingEntryExecutesItsChangesBeforeItsHook) {
    Entry entry = moneyEntry(0);
    entry.changes.result.modifiers.valueChanges = {addTo(V::army, 5)};
    entry._event.AddListener([this] { armyAtHook = army->value; });
    money->value = 60;
    makeList(Timing::cyclic, Behavior::always, {entry});
    frame(3);
    EXPECT_EQ(army->value, 10);
    EXPECT_EQ(armyAtHook, 10);
}

TEST_F(ConditionalActionsTest, ALaterEntryTestsWhatAnEarlierOneChangedInTheSameCheck) {
    Entry raise = moneyEntry(0);
    raise.changes.result.modifiers.valueChanges = {addTo(V::army, 1)};
    Entry follow;
    follow.elementCondition.conditions = {between(V::army, 1, 1)};
    follow._event.AddListener([this] { acts.push_back({1, world.time().frameCount}); });
    List& list = makeList(Timing::manual, Behavior::onStateChange, {raise, follow});
    frame(2);
    money->value = 60;
    list.ExecuteCheck();
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[1].first, 1);
    EXPECT_TRUE(list.actionList[1].evaluationResult);
}

TEST_F(ConditionalActionsTest, FailingPreConditionsLeaveTheEntriesResultsAsTheyWere) {
    struct Case {
        const char* name;
        float amountAtInit;
        // Whether the entry acts at the first check after the gate opens again, money 60.
        bool acts;
    };
    const Case cases[] = {
        {"stored false: acts", 10, true},
        // It went false and back to true while closed; no check saw the change.
        {"stored true: no change seen", 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        acts.clear();
        gate->value = 1;
        money->value = c.amountAtInit;
        List& list = makeList(Timing::cyclic, Behavior::onStateChange, {moneyEntry(0)}, true);
        frame(2);
        const bool stored = list.actionList[0].evaluationResult;
        gate->value = 0;
        for (float amount : {60.f, 10.f, 60.f}) {
            money->value = amount;
            frame();
            EXPECT_EQ(list.actionList[0].evaluationResult, stored);
            EXPECT_EQ(list.actionList[0].lastEvaluationResult, stored);
        }
        EXPECT_TRUE(acts.empty());
        gate->value = 1;
        frame();
        EXPECT_EQ(acts.size(), c.acts ? 1u : 0u);
        EXPECT_TRUE(list.actionList[0].evaluationResult);
        world.destroy(list.gameObject());
        frame();
    }
}

// A started deck without cards of its own; cards placed on its table leave it.
class ConditionalActionsDeckTest : public ConditionalActionsTest {
protected:
    ConditionalActionsDeckTest() { deck = &world.createObject("Deck").AddComponent<CardStack>(); }
    // A card placed on the table leaves it: the deck runs its card-destroy callbacks.
    void aCardLeaves() {
        deck->spawnedCard = &deck->world().createObject("Card");
        deck->DestroySpawnedCard();
    }
    CardStack* deck = nullptr;
};

TEST_F(ConditionalActionsDeckTest, TheTimingDecidesWhichTriggerTests) {
    struct Case {
        Timing timing;
        bool byDeck, byFrame, byRequest;
    };
    const Case cases[] = {
        {Timing::onCardDestroy, true, false, true},
        {Timing::cyclic, false, true, true},
        {Timing::manual, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.timing));
        acts.clear();
        List& list = makeList(c.timing, Behavior::always, {moneyEntry(0)});
        frame(2);
        money->value = 60;
        const std::size_t before = acts.size();
        aCardLeaves();
        EXPECT_EQ(acts.size() - before, c.byDeck ? 1u : 0u) << "deck";
        // The next frame's routine step.
        const std::size_t beforeFrame = acts.size();
        frame();
        EXPECT_EQ(acts.size() - beforeFrame, c.byFrame ? 1u : 0u) << "frame";
        const std::size_t beforeRequest = acts.size();
        list.ExecuteCheck();
        EXPECT_EQ(acts.size() - beforeRequest, c.byRequest ? 1u : 0u) << "request";
        world.destroy(list.gameObject());
        frame();
    }
}

TEST_F(ConditionalActionsDeckTest, OnStateChangeWaitsForAChangeSeenBetweenTwoCards) {
    money->value = 60;
    makeList(Timing::onCardDestroy, Behavior::onStateChange, {moneyEntry(0)});
    frame(2);
    aCardLeaves();
    EXPECT_TRUE(acts.empty());
    // A dip between two cards that no check sees is no change.
    money->value = 10;
    frame();
    money->value = 60;
    aCardLeaves();
    EXPECT_TRUE(acts.empty());
    money->value = 10;
    aCardLeaves();
    money->value = 60;
    aCardLeaves();
    aCardLeaves();
    EXPECT_EQ(acts.size(), 1u);
}

TEST_F(ConditionalActionsDeckTest, ACheckBeforeTheInitialisationTakesTheStateAsItIsThen) {
    // A card may leave in the start frame (a hook answers it); a condition that holds then is
    // no change of state.
    money->value = 60;
    List& list = makeList(Timing::onCardDestroy, Behavior::onStateChange, {moneyEntry(0)});
    frame();
    EXPECT_FALSE(list.initialized());
    aCardLeaves();
    EXPECT_TRUE(acts.empty());
    EXPECT_TRUE(list.actionList[0].lastEvaluationResult);
    money->value = 10;
    aCardLeaves();
    money->value = 60;
    aCardLeaves();
    EXPECT_EQ(acts.size(), 1u);
}

TEST_F(ConditionalActionsDeckTest, TheListLeavesTheDeckWhenDestroyed) {
    const std::size_t before = deck->OnCardDestroy.size();
    List& list = makeList(Timing::onCardDestroy, Behavior::always, {moneyEntry(0)});
    frame(2);
    EXPECT_EQ(deck->OnCardDestroy.size(), before + 1);
    ASSERT_EQ(TranslationManager::instance->translateableContents.size(), 2u);  // deck, list
    EXPECT_EQ(TranslationManager::instance->translateableContents[1].get(), &list);
    world.destroy(list.gameObject());
    frame();
    EXPECT_EQ(deck->OnCardDestroy.size(), before);
    money->value = 60;
    aCardLeaves();
    EXPECT_TRUE(acts.empty());
}

TEST_F(ConditionalActionsTest, AHookAskingForACheckOfItsOwnListIsRefused) {
    Entry entry = moneyEntry(0);
    List* listPtr = nullptr;
    entry._event.AddListener([&listPtr] { listPtr->ExecuteCheck(); });
    money->value = 60;
    List& list = makeList(Timing::manual, Behavior::always, {entry});
    listPtr = &list;
    frame(2);
    list.ExecuteCheck();
    EXPECT_EQ(acts.size(), 1u);
    ASSERT_EQ(testsupport::linesAt(log, LogLevel::Warning).size(), 1u);
    EXPECT_EQ(testsupport::linesAt(log, LogLevel::Warning)[0],
              "Corvel warning (conditionalActionList): 'Actions' was asked for a check while "
              "checking; the request is ignored.");
    // The refusal does not stick.
    list.ExecuteCheck();
    EXPECT_EQ(acts.size(), 2u);
}

TEST_F(ConditionalActionsDeckTest, AResultOnDemandChangesValuesAndLeavesTheDeckAlone) {
    std::unique_ptr<SceneObject> followUp = std::make_unique<SceneObject>("FollowUp");
    frame();
    ResultCheat& cheat = world.createObject("Cheat").AddComponent<ResultCheat>();
    cheat.changes.result.modifiers.valueChanges = {addTo(V::army, 3), addTo(V::money, -2)};
    cheat.changes.result.modifiers.followUpCard = TemplateRef{followUp.get()};
    cheat.addCheats();
    cheat.addCheats();
    EXPECT_EQ(army->value, 6);
    EXPECT_EQ(money->value, -4);
    EXPECT_FALSE(deck->followUpCard);
    EXPECT_TRUE(deck->followUpStack.followUpStack.empty());
}

}  // namespace
}  // namespace corvel
