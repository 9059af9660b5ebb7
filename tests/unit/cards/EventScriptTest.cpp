/*
 * Checks how a card turns an answer into changes of values, story data and the deck's follow-up
 * queue, and how it previews those changes and fills its texts. Tests build results from small
 * helper functions, then either call the card's swipe methods, which also run the despawn changes
 * and hooks, or hand a result straight to the static functions. Effects are read back from the
 * value scripts, the dictionary, the deck and the captured log. The fixture must run one frame
 * before a test acts, so that its components have started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/addValueToValue.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;
using Card = EventScript;
using Mod = EventScript::E_ModificationType;
using ResultType = EventScript::resultTypes;
using Condition = EventScript::condition;
using testsupport::between;

// Writes the amount and the range into both the add and the set fields, so the type alone decides
// which of them takes effect. The default range 0 to 100 stands in where a test needs a random
// change but not its outcome.
Card::resultModifier change(Mod type, V v, float amount, float rndMin = 0, float rndMax = 100) {
    Card::resultModifier rm;
    rm.modificationType = type;
    rm.modifier = v;
    rm.valueAdd = amount;
    rm.valueSet = amount;
    rm.rndRangeAdd = {rndMin, rndMax};
    rm.rndRangeSet = {rndMin, rndMax};
    return rm;
}
Card::resultModifier add(V v, float amount) {
    return change(Mod::add, v, amount);
}
Card::resultModifier set(V v, float amount) {
    return change(Mod::set, v, amount);
}

// Leaves the follow-up card unset and the extras empty; tests that need them fill them in
// afterwards.
Card::modifierGroup group(std::vector<Card::resultModifier> changes) {
    Card::modifierGroup g;
    g.valueChanges = std::move(changes);
    return g;
}

// Other result types read other fields than modifiers, so they are built by hand in the tests.
Card::result simple(Card::modifierGroup g) {
    Card::result r;
    r.resultType = ResultType::simple;
    r.modifiers = std::move(g);
    return r;
}

// Dictionary entries serve as markers: a test reads the key back to see whether, and in which
// order, a story change ran.
C_AdditionalModifiers dictionarySet(const std::string& key, const std::string& value) {
    C_AdditionalModifiers m;
    m.targetType = E_ModifierTargetType::dictionary;
    m.dictionaryChange.key = key;
    m.dictionaryChange.value = value;
    return m;
}

// A scene with a value manager, four values (limits 0..100, not rounded), a deck whose only
// group holds the templates A, B and C, a translation manager and one started card.
class CardTest : public ::testing::Test {
protected:
    CardTest() {
        // The sink copies every line into the fixture's own vector, which the tests read and clear
        // independently of the world's log.
        world.log().addSink([this](const LogLine& line) { log.push_back(line); });
        world.createObject("Translation").AddComponent<TranslationManager>();
        world.createObject("Values").AddComponent<valueManager>();
        money = &addValue("Money", V::money, 50);
        people = &addValue("People", V::people, 50);
        army = &addValue("Army", V::army, 50);
        luck = &addValue("Luck", V::luck, 15);
        // Limits narrower than the other values' 0 to 100, so a threshold drawn from them can be
        // told from one drawn over the full range.
        luck->limits.min = 10;
        luck->limits.max = 30;
        deck = &world.createObject("Deck").AddComponent<CardStack>();
        // Order matters: a queued follow-up is stored by its position in this list, so B is
        // sub-index 1.
        deck->allCards.push_back({"Main", {}, {A, B, C}});
        card = &world.createObject("Card").AddComponent<EventScript>();
        // Starts the components; the log is emptied afterwards so that a test sees just the lines
        // it caused itself.
        world.frame(0.02f);
        log.clear();
    }

    // Rounding is switched off so that fractional results such as 12.25 or 51.5 reach the checks
    // unchanged.
    ValueScript& addValue(const std::string& name, V type, float amount) {
        return testsupport::addValueUnder(
            world, world.find("Values"), name, type, amount,
            [](ValueScript& vs) { vs.limits.roundToWholeNumbers = false; });
    }

    // Empties the whole log, not just the asked level: after lines(LogLevel::Error) earlier
    // warnings are gone too, so check the levels that matter before calling it twice.
    std::vector<std::string> lines(LogLevel level) {
        auto out = testsupport::linesAt(log, level);
        log.clear();
        return out;
    }

    // An unset reference becomes "-", which lets expected follow-ups be written as plain strings.
    std::string templateName(TemplateRef t) const { return t ? t.root->name : "-"; }

    // The templates outlive the world whose components refer to them.
    std::unique_ptr<SceneObject> templateA = std::make_unique<SceneObject>("A");
    std::unique_ptr<SceneObject> templateB = std::make_unique<SceneObject>("B");
    std::unique_ptr<SceneObject> templateC = std::make_unique<SceneObject>("C");
    TemplateRef A{templateA.get()}, B{templateB.get()}, C{templateC.get()};
    std::unique_ptr<SceneObject> outsider = std::make_unique<SceneObject>("Outsider");

    World world;
    std::vector<LogLine> log;
    // Borrowed pointers: the components belong to objects in the world and must not be used once
    // those are destroyed.
    ValueScript* money = nullptr;
    ValueScript* people = nullptr;
    ValueScript* army = nullptr;
    ValueScript* luck = nullptr;
    CardStack* deck = nullptr;
    EventScript* card = nullptr;
};

// ---- answers ----

TEST_F(CardTest, AnAnswerRunsItsStepsInOrderAndTheDirectionsHookLast) {
    // Filled by hooks at several points of one answer, so the order of the entries and the state
    // in each show the order of the steps.
    std::vector<std::string> journal;
    // What each step sees of the earlier ones: the dictionary entries the group and the
    // despawn extras set, the deck's follow-up and the despawn value change.
    auto state = [&](const std::string& step) {
        journal.push_back(step + ": group=" + GameDictionary::GetValue("group") +
                          " despawn=" + GameDictionary::GetValue("despawn") +
                          " followUp=" + templateName(deck->followUpCard) +
                          " army=" + std::to_string(static_cast<int>(army->value)));
    };
    money->events.OnIncrease.AddListener([&] { state("group value change"); });
    army->events.OnIncrease.AddListener([&] { state("despawn value change"); });
    card->OnCardDespawn.AddListener([&] { state("OnCardDespawn"); });
    card->OnSwipeLeft.AddListener([&] { state("OnSwipeLeft"); });
    card->OnSwipeRight.AddListener([&] { state("OnSwipeRight"); });

    // The delay is left at its default, which makes A the next card during this very answer, as
    // the later journal entries show.
    Card::modifierGroup chosen = group({add(V::money, 5)});
    chosen.extras = {dictionarySet("group", "set")};
    chosen.followUpCard = A;
    card->Results.resultLeft = simple(chosen);
    card->changeExtrasOnCardDespawn = {dictionarySet("despawn", "set")};
    card->changeValueOnCardDespawn = {add(V::army, 1)};

    card->onLeftSwipe();

    // The first entry sees no dictionary marks and no follow-up, so the group's values change
    // before its extras and its follow-up. The second sees both marks, so the despawn extras run
    // before the despawn values. The right hook must not appear.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "group value change: group= despawn= followUp=- army=50",
                           "despawn value change: group=set despawn=set followUp=A army=51",
                           "OnCardDespawn: group=set despawn=set followUp=A army=51",
                           "OnSwipeLeft: group=set despawn=set followUp=A army=51",
                       }));
    EXPECT_FLOAT_EQ(money->value, 55);
}

// On a card of the default swipe type the two calls must do nothing at all: no values, no hooks,
// no despawn changes, and no countdown of the queue, whose delay stays 3.
TEST_F(CardTest, UpAndDownAnswerOnlyOnFourDirectionCards) {
    int hooks = 0;
    card->OnSwipeUp.AddListener([&] { ++hooks; });
    card->OnSwipeDown.AddListener([&] { ++hooks; });
    card->OnCardDespawn.AddListener([&] { ++hooks; });
    card->Results.resultUp = simple(group({add(V::money, 1)}));
    card->Results.resultDown = simple(group({add(V::money, 10)}));
    card->changeValueOnCardDespawn = {add(V::army, 1)};
    deck->followUpCard = C;
    deck->addToFollowUpStack(A, 3);

    card->onUpSwipe();
    card->onDownSwipe();
    EXPECT_FLOAT_EQ(money->value, 50);
    EXPECT_FLOAT_EQ(army->value, 50);
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(deck->followUpCard, C);
    EXPECT_EQ(deck->followUpStack.followUpStack.at(0).cardDelay, 3);

    card->swipeType = Card::E_SwipeType::FourDirection;
    card->onUpSwipe();
    card->onDownSwipe();
    // 50 + 1 + 10: amounts of different size show that each direction ran its own result once. The
    // despawn change ran twice (52), two hooks fired per answer, and the queue's delay fell by one
    // per answer, from 3 to 1.
    EXPECT_FLOAT_EQ(money->value, 61);
    EXPECT_FLOAT_EQ(army->value, 52);
    EXPECT_EQ(hooks, 4);
    EXPECT_EQ(deck->followUpStack.followUpStack.at(0).cardDelay, 1);
}

// A valid number runs the despawn hook before its own hook, as a swipe does. An unknown number
// returns false and logs an error without running any part of an answer, despawn included.
TEST_F(CardTest, AdditionalChoicesRunTheirResultAndHookAndOtherNumbersRunNothing) {
    std::vector<std::string> hooks;
    card->OnAdditionalChoice_0.AddListener([&] { hooks.push_back("choice 0"); });
    card->OnAdditionalChoice_1.AddListener([&] { hooks.push_back("choice 1"); });
    card->OnCardDespawn.AddListener([&] { hooks.push_back("despawn"); });
    card->Results.additional_choice_0 = simple(group({add(V::money, 1)}));
    card->Results.additional_choice_1 = simple(group({add(V::money, 10)}));

    EXPECT_TRUE(card->ExecuteAddtionalChoices(0));
    card->AdditionalChoice_1_Selection();
    EXPECT_FLOAT_EQ(money->value, 61);
    EXPECT_EQ(hooks, (std::vector<std::string>{"despawn", "choice 0", "despawn", "choice 1"}));

    hooks.clear();
    // The nearest numbers on either side of the valid 0 and 1.
    for (int number : {2, -1}) {
        EXPECT_FALSE(card->ExecuteAddtionalChoices(number));
        EXPECT_EQ(lines(LogLevel::Error),
                  std::vector<std::string>{"ADDITIONAL_CHOICE_" + std::to_string(number) +
                                           " is not configured in 'EventScript'."});
    }
    // The preview takes the same numbers and reports an unknown one with the same message.
    card->PreviewAddtionalChoices(7);
    EXPECT_EQ(lines(LogLevel::Error),
              std::vector<std::string>{"ADDITIONAL_CHOICE_7 is not configured in 'EventScript'."});
    EXPECT_TRUE(hooks.empty());
    EXPECT_FLOAT_EQ(money->value, 61);
}

// Ties each direction name to its answer method, preview method, result and hook through member
// pointers, so a mix-up between any two of them shows as a wrong amount or a wrong hook name.
TEST_F(CardTest, EachEntryPointRunsAndPreviewsItsOwnAnswer) {
    struct Case {
        const char* direction;  // as text placeholders name it
        void (Card::*run)();
        void (Card::*preview)();
        Card::result Card::resultGroup::*result;
        mEvent Card::*hook;
    };
    const std::vector<Case> cases = {
        {"left", &Card::onLeftSwipe, &Card::onLeftSpwipePreview, &Card::resultGroup::resultLeft,
         &Card::OnSwipeLeft},
        {"right", &Card::onRightSwipe, &Card::onRightSpwipePreview, &Card::resultGroup::resultRight,
         &Card::OnSwipeRight},
        {"up", &Card::onUpSwipe, &Card::onUpSpwipePreview, &Card::resultGroup::resultUp,
         &Card::OnSwipeUp},
        {"down", &Card::onDownSwipe, &Card::onDownSpwipePreview, &Card::resultGroup::resultDown,
         &Card::OnSwipeDown},
        {"add0", &Card::AdditionalChoice_0_Selection, &Card::AdditionalChoice_0_Preview,
         &Card::resultGroup::additional_choice_0, &Card::OnAdditionalChoice_0},
        {"add1", &Card::AdditionalChoice_1_Selection, &Card::AdditionalChoice_1_Preview,
         &Card::resultGroup::additional_choice_1, &Card::OnAdditionalChoice_1},
    };
    // Without this the up and down answers would be ignored and their cases would fail.
    card->swipeType = Card::E_SwipeType::FourDirection;
    std::vector<std::string> hooks;
    float amount = 1;
    for (const Case& c : cases) {
        // A different power of two each: any other answer's result shows in the sum.
        (card->Results.*c.result) = simple(group({add(V::money, amount)}));
        (card->*c.hook).AddListener([&hooks, &c] { hooks.push_back(c.direction); });
        amount *= 2;
    }
    // Restarted so that the second pass meets the same amounts, 1, 2, 4, 8, 16 and 32, that the
    // first pass handed out.
    amount = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        float text = 0;
        bool certain = true;
        card->computeTextPreview(c.direction, V::money, text, certain);
        EXPECT_FLOAT_EQ(text, amount);
        (card->*c.preview)();
        EXPECT_FLOAT_EQ(money->nextValueChange.valueChange, amount);
        // Earlier cases have already raised the value; the reset lets each run be checked against
        // 50 plus its own amount.
        money->value = 50;
        hooks.clear();
        (card->*c.run)();
        EXPECT_FLOAT_EQ(money->value, 50 + amount);
        EXPECT_EQ(hooks, std::vector<std::string>{c.direction});
        amount *= 2;
    }
    EXPECT_TRUE(lines(LogLevel::Warning).empty());
}

// Conditions are joined by "and", and the upper bound belongs to the range: people at 45 meets 0
// to 45. Army goes 50, 49, 50, 51 as the false, true and true groups run.
TEST_F(CardTest, AConditionalResultTakesTheGroupItsConditionsSelect) {
    Card::result r;
    r.resultType = ResultType::conditional;
    r.conditions = {between(V::money, 40, 60), between(V::people, 0, 45)};
    r.modifiersTrue = group({add(V::army, 1)});
    r.modifiersFalse = group({add(V::army, -1)});

    Card::ComputeResultTypeDependant(r, false);  // people 50 fails the second condition
    EXPECT_FLOAT_EQ(army->value, 49);
    people->value = 45;
    Card::ComputeResultTypeDependant(r, false);
    EXPECT_FLOAT_EQ(army->value, 50);
    r.conditions.clear();  // no conditions: met
    Card::ComputeResultTypeDependant(r, false);
    EXPECT_FLOAT_EQ(army->value, 51);
}

// The condition's own numbers are overwritten: valueMin becomes the drawn threshold and valueMax
// the value's upper limit, so the 0 to 100 given here does not survive.
TEST_F(CardTest, RandomConditionsDrawEachThresholdBetweenTheValuesLimits) {
    // luck: limits 10..30, amount 15. The threshold is 10 + r * 20 with r drawn from [0, 1].
    std::set<bool> outcomes;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Card::result r;
        r.resultType = ResultType::randomConditions;
        r.conditions = {between(V::luck, 0, 100)};
        r.modifiersTrue = group({add(V::army, 1)});
        r.modifiersFalse = group({add(V::army, -1)});
        world.random().seed(seed);
        // A copy of the generator: it reveals the draw the call is about to make without using it
        // up. The call must therefore draw the threshold first.
        Random probe = world.random();
        const float expectedMin = 10 + probe.value() * 20;
        const float armyBefore = army->value;

        Card::ComputeResultTypeDependant(r, false);

        EXPECT_FLOAT_EQ(r.conditions[0].valueMin, expectedMin);
        EXPECT_FLOAT_EQ(r.conditions[0].valueMax, 30);
        // Luck is 15, so the condition holds for r up to 0.25, where the threshold is 10 + 0.25 *
        // 20 = 15.
        const bool met = expectedMin <= 15;
        EXPECT_FLOAT_EQ(army->value, armyBefore + (met ? 1 : -1)) << "seed " << seed;
        outcomes.insert(met);
    }
    EXPECT_EQ(outcomes.size(), 2u);  // both groups were reached
    EXPECT_TRUE(log.empty());
}

// The scene has no health value, so there are no limits to draw from. The given 0 to 100 stays,
// one warning is logged, and the false group runs.
TEST_F(CardTest, RandomConditionsOnAValueThatIsMissingWarnAndKeepTheThresholds) {
    Card::result r;
    r.resultType = ResultType::randomConditions;
    r.conditions = {between(V::health, 0, 100)};
    r.modifiersTrue = group({add(V::army, 1)});
    r.modifiersFalse = group({add(V::army, -1)});

    Card::ComputeResultTypeDependant(r, false);

    EXPECT_EQ(lines(LogLevel::Warning), std::vector<std::string>{"Missing value type: health"});
    EXPECT_FLOAT_EQ(r.conditions[0].valueMin, 0);
    EXPECT_FLOAT_EQ(r.conditions[0].valueMax, 100);
    EXPECT_FLOAT_EQ(army->value, 49);  // a condition without its value is not met
}

// Each group touches a different value, so the value that moved identifies the group that ran.
TEST_F(CardTest, ARandomResultExecutesExactlyOneGroupChosenUniformly) {
    Card::result r;
    r.resultType = ResultType::random;
    r.randomModifiers = {group({add(V::money, 1)}), group({add(V::people, 1)}),
                         group({add(V::army, 1)})};
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        const float before[3] = {money->value, people->value, army->value};
        Card::ComputeResultTypeDependant(r, false);
        const float after[3] = {money->value, people->value, army->value};
        int changed = 0;
        for (int k = 0; k < 3; ++k) {
            if (after[k] == before[k]) continue;
            ++counts[k];
            ++changed;
        }
        // Catches a call that runs no group as well as one that runs several; the values then go
        // back to 50 for the next round.
        ASSERT_EQ(changed, 1);
        money->value = people->value = army->value = 50;
    }
    // The average is 100 per group; 60 leaves wide room for chance while still exposing a group
    // that is clearly favoured or neglected.
    for (int k = 0; k < 3; ++k) EXPECT_GT(counts[k], 60) << "group " << k;
}

// An ordinary answer would count the queue down and replace the next card. With no group to run,
// that step is left out: C stays next and A keeps its delay of 2.
TEST_F(CardTest, AnEmptyRandomListWarnsAndLeavesTheDeckAsItWas) {
    Card::result r;
    r.resultType = ResultType::random;
    card->Results.resultLeft = r;
    card->changeValueOnCardDespawn = {add(V::army, 1)};
    deck->followUpCard = C;
    deck->addToFollowUpStack(A, 2);

    card->onLeftSwipe();

    EXPECT_EQ(lines(LogLevel::Warning), std::vector<std::string>{"Missing random results-list"});
    EXPECT_EQ(deck->followUpCard, C);
    EXPECT_EQ(deck->followUpStack.followUpStack.at(0).cardDelay, 2);
    EXPECT_FLOAT_EQ(army->value, 51);  // the despawn changes still run
}

TEST_F(CardTest, AResultTypeOutsideTheEnumerationIsReportedAndChangesNothing) {
    Card::result r = simple(group({add(V::money, 1)}));
    r.resultType = static_cast<ResultType>(9);
    // Follow-up handling is switched on here, and the value change in modifiers must still not run
    // although it is filled in.
    Card::ComputeResultTypeDependant(r, true);
    EXPECT_EQ(lines(LogLevel::Error), std::vector<std::string>{"Path not reachable?"});
    EXPECT_FLOAT_EQ(money->value, 50);
}

// The second argument switches the deck's part of a result on or off. With false the follow-up B
// is dropped, C stays the next card and the queue is not counted down, while values and extras
// change as usual.
TEST_F(CardTest, WithoutFollowUpHandlingValuesAndStoryChangeButTheDeckDoesNot) {
    Card::modifierGroup g = group({add(V::money, 3)});
    g.extras = {dictionarySet("k", "v")};
    g.followUpCard = B;
    Card::result r = simple(g);
    deck->followUpCard = C;
    deck->addToFollowUpStack(A, 2);
    // Taken after A was queued, so it holds the queue as saved; comparing it later shows that the
    // saved copy was left alone too.
    const std::string storedQueue = world.store().GetString("followUpStack");

    Card::ComputeResultTypeDependant(r, false);

    EXPECT_FLOAT_EQ(money->value, 53);
    EXPECT_EQ(GameDictionary::GetValue("k"), "v");
    EXPECT_EQ(deck->followUpCard, C);
    ASSERT_EQ(deck->followUpStack.followUpStack.size(), 1u);
    EXPECT_EQ(deck->followUpStack.followUpStack[0].cardDelay, 2);
    EXPECT_EQ(world.store().GetString("followUpStack"), storedQueue);
}

TEST_F(CardTest, StoryChangesRunInOrderAndSkipAbsentModules) {
    // No quest book, timeline or game logger in this scene: their changes are skipped silently.
    std::vector<C_AdditionalModifiers> extras = {dictionarySet("k", "first")};
    for (const E_ModifierTargetType type :
         {E_ModifierTargetType::quest, E_ModifierTargetType::timeline,
          E_ModifierTargetType::gamelog}) {
        C_AdditionalModifiers skipped;
        skipped.targetType = type;
        extras.push_back(skipped);
    }
    C_AdditionalModifiers unknown;
    unknown.targetType = static_cast<E_ModifierTargetType>(9);
    extras.push_back(unknown);
    extras.push_back(dictionarySet("k", "second"));
    Card::executeExtraChanges(extras);
    EXPECT_EQ(GameDictionary::GetValue("k"), "second");
    EXPECT_EQ(lines(LogLevel::Warning),
              std::vector<std::string>{"Modification for Type '9' is not implemented yet."});
}

// Here the timeline exists but the record's event is unset. Unlike an absent timeline, which is
// skipped silently, this is reported, and the additional text is not recorded by itself.
TEST_F(CardTest, ATimelineRecordWithoutItsEventIsReportedAndRecordsNothing) {
    Timeline& timeline = world.createObject("History").AddComponent<Timeline>();
    C_AdditionalModifiers record;
    record.targetType = E_ModifierTargetType::timeline;
    record.historyEvent.additionalHistoryText = "lost";
    Card::executeExtraChanges({record});
    EXPECT_EQ(lines(LogLevel::Warning),
              std::vector<std::string>{
                  "History event could not be added because it is 'null'. Missing a proper "
                  "configuration at a value script or an result of one of the datasheet objects "
                  "(item, quest, etc.)?"});
    EXPECT_EQ(timeline.GetHistoryEventsCount(), 0);
}

// ---- value changes ----

struct ModificationCase {
    const char* name;
    Card::resultModifier rm;
    float expected;
};

TEST_F(CardTest, EveryModificationTypeChangesTheValueAsItSays) {
    // Start amount 50; single-point ranges make the draws known.
    const ModificationCase cases[] = {
        {"add", add(V::money, 7), 57},
        {"set", set(V::money, 30), 30},
        {"setRandom", change(Mod::setRandom, V::money, 0, 12.25f, 12.25f), 12.25f},
        {"addRandom", change(Mod::addRandom, V::money, 0, 1.5f, 1.5f), 51.5f},
        {"setRandInt rounds a half down to even", change(Mod::setRandInt, V::money, 0, 2.5f, 2.5f),
         2},
        {"setRandInt rounds a half up to even", change(Mod::setRandInt, V::money, 0, 3.5f, 3.5f),
         4},
        {"setRandInt rounds to the nearest", change(Mod::setRandInt, V::money, 0, 7.6f, 7.6f), 8},
        {"addRandInt half to even", change(Mod::addRandInt, V::money, 0, 2.5f, 2.5f), 52},
        {"addRandInt negative half", change(Mod::addRandInt, V::money, 0, -2.5f, -2.5f), 48},
        {"addRandInt", change(Mod::addRandInt, V::money, 0, 0.49f, 0.49f), 50},
        {"outside the enumeration", change(static_cast<Mod>(6), V::money, 9, 9, 9), 50},
    };
    for (const auto& c : cases) {
        money->value = 50;
        Card::executeValueChange(c.rm);
        EXPECT_FLOAT_EQ(money->value, c.expected) << c.name;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(CardTest, RandomDrawsCoverTheirRangeWithBothEnds) {
    std::set<int> wholeNumbers;
    // Start values outside the expected 30 to 32, so the first draw replaces both.
    float lowest = 100, highest = 0;
    for (int i = 0; i < 400; ++i) {
        money->value = 0;
        Card::executeValueChange(change(Mod::setRandInt, V::money, 0, 0, 5));
        // Checked before the cast to int, which would hide a fraction.
        ASSERT_EQ(money->value, std::floor(money->value));
        wholeNumbers.insert(static_cast<int>(money->value));

        money->value = 20;
        Card::executeValueChange(change(Mod::addRandom, V::money, 0, 10, 12));
        lowest = std::min(lowest, money->value);
        highest = std::max(highest, money->value);
    }
    EXPECT_EQ(wholeNumbers, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_GE(lowest, 30);
    EXPECT_LE(highest, 32);
    // Draws must come within 0.1 of each end. That is a twentieth of the width of 2, so missing an
    // end in 400 draws is practically ruled out.
    EXPECT_LT(lowest, 30.1f);
    EXPECT_GT(highest, 31.9f);
}

// ---- follow-up bookkeeping ----

TEST_F(CardTest, AFollowUpDelayRangeYieldsEachWholeNumberInItsClosedRange) {
    Card::modifierGroup g;
    g.followUpCard = B;
    g.followUpDelay = {1, 3};
    Card::result r = simple(g);
    // Collects the distinct delays; with 200 draws over three numbers, each of them is expected to
    // turn up.
    std::set<int> delays;
    for (int i = 0; i < 200; ++i) {
        Card::ComputeResultTypeDependant(r, true);
        ASSERT_EQ(deck->followUpStack.followUpStack.size(), 1u);
        delays.insert(deck->followUpStack.followUpStack[0].cardDelay);
        // Emptied each round, so the entry at index 0 is the one just queued and its delay has not
        // yet been counted down.
        deck->clearFollowUpStack();
    }
    EXPECT_EQ(delays, (std::set<int>{1, 2, 3}));
}

// Each answer counts the queue down and takes a due card before it queues its own. With delay 1,
// left queues B, the first right brings it to 0 and takes it, and the second right finds nothing.
TEST_F(CardTest, FollowUpDelaysDecideWhichAnswerMakesTheCardNext) {
    // Left queues the follow-up, right answers without one; after each answer the deck's
    // followUpCard is the card it would show next.
    struct Case {
        int delay;
        std::vector<std::string> nextCards;
    };
    const Case cases[] = {
        {0, {"B", "-", "-"}},
        {1, {"-", "B", "-"}},
        {2, {"-", "-", "B"}},
        // Due at once, yet looked up before it is queued: the card after next.
        {-1, {"-", "B", "-"}},
    };
    for (const Case& c : cases) {
        deck->clearFollowUpStack();
        Card::modifierGroup queues;
        queues.followUpCard = B;
        queues.followUpDelay = {c.delay, c.delay};
        card->Results.resultLeft = simple(queues);
        // An empty group: the answer changes no values and just moves the queue on by one step.
        card->Results.resultRight = simple({});

        std::vector<std::string> next;
        card->onLeftSwipe();
        next.push_back(templateName(deck->followUpCard));
        card->onRightSwipe();
        next.push_back(templateName(deck->followUpCard));
        card->onRightSwipe();
        next.push_back(templateName(deck->followUpCard));
        EXPECT_EQ(next, c.nextCards) << "delay " << c.delay;
        // Three answers are enough for every delay in the table, and a card that was taken must
        // have left the queue.
        EXPECT_TRUE(deck->followUpStack.followUpStack.empty());
    }
}

// Guards the order of look-up and queueing: with B queued first, its delay of 1 would be counted
// down in the same answer and it would compete with A.
TEST_F(CardTest, AQueuedCardIsNotTheNextOneEvenWhenAnEarlierOneIsDue) {
    deck->addToFollowUpStack(A, 1);
    Card::modifierGroup queues;
    queues.followUpCard = B;
    queues.followUpDelay = {1, 1};
    card->Results.resultLeft = simple(queues);

    card->onLeftSwipe();  // A becomes due and is taken; B is queued after the look-up

    EXPECT_EQ(deck->followUpCard, A);
    ASSERT_EQ(deck->followUpStack.followUpStack.size(), 1u);
    // Sub-index 1 is B's place in the deck's list A, B, C, so the card left waiting is B.
    EXPECT_EQ(deck->followUpStack.followUpStack[0].followUpCard.cardSubIndex, 1);
}

// ---- previews ----

TEST_F(CardTest, APreviewHandsTheExpectedChangesToTheValues) {
    // One change of each kind: a fixed addition, a set, which is shown as the difference to the
    // current amount, and a random one, whose size is shown as 0 and marked uncertain.
    Card::modifierGroup g =
        group({add(V::money, 5), set(V::people, 30), change(Mod::addRandom, V::army, 0, 1, 2)});
    card->Results.resultRight = simple(g);

    card->onRightSpwipePreview();

    ASSERT_EQ(card->previewModifiers.size(), 3u);
    EXPECT_FLOAT_EQ(money->nextValueChange.valueChange, 5);
    EXPECT_TRUE(money->nextValueChange.randomIndependant);
    EXPECT_FLOAT_EQ(people->nextValueChange.valueChange, -20);  // set 30 on 50
    EXPECT_TRUE(people->nextValueChange.randomIndependant);
    EXPECT_FLOAT_EQ(army->nextValueChange.valueChange, 0);
    EXPECT_FALSE(army->nextValueChange.randomIndependant);
    // The flag tells a change of unknown size from no change at all, since both show 0.
    EXPECT_TRUE(army->nextValueChange.valueWasSetForChange);
    EXPECT_FLOAT_EQ(money->value, 50);  // nothing was executed

    // The reset must clear both sides, the card's list and the marks already handed to the values.
    card->onSwipePreviewReset();
    EXPECT_TRUE(card->previewModifiers.empty());
    EXPECT_FALSE(money->nextValueChange.valueWasSetForChange);
    EXPECT_FALSE(people->nextValueChange.valueWasSetForChange);
}

// Without the clearing step money would still look affected by the left answer while the right one
// is being shown.
TEST_F(CardTest, APreviewClearsThePreviousOneFirst) {
    card->Results.resultLeft = simple(group({add(V::money, 5)}));
    card->Results.resultRight = simple(group({add(V::people, 5)}));
    card->onLeftSpwipePreview();
    card->onRightSpwipePreview();
    EXPECT_FALSE(money->nextValueChange.valueWasSetForChange);
    EXPECT_TRUE(people->nextValueChange.randomIndependant);
}

// Reduced form of a preview entry; the defaulted comparison is what lets whole lists be checked
// with EXPECT_EQ.
struct PreviewEntry {
    V value;
    float change;
    bool certain;
    bool operator==(const PreviewEntry&) const = default;
};

// Keeps the order of the card's list, so tests can check the sequence of groups as well as their
// content.
std::vector<PreviewEntry> entries(const EventScript& card) {
    std::vector<PreviewEntry> out;
    for (const auto& p : card.previewModifiers)
        out.push_back({p.resultModification.modifier, p.resultModification.valueAdd,
                       p.modificationIsRandomIndependant});
    return out;
}

// Certainty is kept in two places: on each list entry and on the value. A random result's entries
// are each certain, yet money ends up uncertain because two changes reached it. With random
// conditions the entries themselves are uncertain.
TEST_F(CardTest, PreviewsOfChanceResultsListEveryGroupInOrder) {
    Card::result random;
    random.resultType = ResultType::random;
    random.randomModifiers = {group({add(V::money, 3)}), group({add(V::money, -3)})};
    card->Results.resultLeft = random;
    card->onLeftSpwipePreview();
    EXPECT_EQ(entries(*card),
              (std::vector<PreviewEntry>{{V::money, 3, true}, {V::money, -3, true}}));
    // The value shows the later change and, having had two, marks it as uncertain.
    EXPECT_FLOAT_EQ(money->nextValueChange.valueChange, -3);
    EXPECT_FALSE(money->nextValueChange.randomIndependant);

    Card::result chance;
    chance.resultType = ResultType::randomConditions;
    chance.conditions = {between(V::luck, 0, 100)};
    chance.modifiersTrue = group({add(V::people, 2)});
    chance.modifiersFalse = group({add(V::army, -2)});
    card->Results.resultRight = chance;
    card->onRightSpwipePreview();
    EXPECT_EQ(entries(*card),
              (std::vector<PreviewEntry>{{V::people, 2, false}, {V::army, -2, false}}));
    EXPECT_FALSE(people->nextValueChange.randomIndependant);
    EXPECT_FLOAT_EQ(chance.conditions[0].valueMin, 0);  // no thresholds drawn for a preview
    EXPECT_FLOAT_EQ(card->Results.resultRight.conditions[0].valueMin, 0);

    // An empty random list warns in a preview as well, and the entries of the preceding preview
    // are still cleared. The card keeps its default swipe type here, so that type holds back up
    // and down answers but not their previews.
    card->Results.resultUp.resultType = ResultType::random;
    card->onUpSpwipePreview();
    EXPECT_EQ(lines(LogLevel::Warning), std::vector<std::string>{"Missing random results-list"});
    EXPECT_TRUE(card->previewModifiers.empty());
}

// The conditions are checked against the amounts at the time of each preview: money 50 lies
// outside 0 to 40 and selects the false group, while 40, the inclusive end, selects the true one.
TEST_F(CardTest, AConditionalPreviewShowsTheGroupTheConditionsSelectNow) {
    Card::result r;
    r.resultType = ResultType::conditional;
    r.conditions = {between(V::money, 0, 40)};
    r.modifiersTrue = group({add(V::army, 1)});
    r.modifiersFalse = group({add(V::army, -1)});
    card->Results.resultDown = r;
    card->onDownSpwipePreview();
    EXPECT_EQ(entries(*card), (std::vector<PreviewEntry>{{V::army, -1, true}}));
    money->value = 40;
    card->onDownSpwipePreview();
    EXPECT_EQ(entries(*card), (std::vector<PreviewEntry>{{V::army, 1, true}}));
}

TEST_F(CardTest, HookPreviewsShowWhatAddValueToValueTargetsWouldAdd) {
    auto& taxObject = world.createObject("Tax");
    auto& tax = taxObject.AddComponent<addValueToValue>();
    // Each entry names the value to change, a factor and the value it is multiplied with: money
    // changes by -0.1 times people.
    tax.valuesToChange = {{V::money, -0.1f, V::people}, {V::army, 2, V::luck}};
    auto& other = world.createObject("Other").AddComponent<addValueToValue>();
    other.valuesToChange = {{V::luck, 1, V::money}};
    card->Results.resultLeft = simple(group({add(V::people, 4), add(V::money, 1)}));
    // Any method of an addValueToValue target counts; a target of another kind does not.
    card->OnSwipeLeft.calls = {{&taxObject, "addValueToValue", "anyMethod", {}},
                               {&other.gameObject(), "ValueScript", "addValue", {}}};
    card->OnCardDespawn.calls = {{&other.gameObject(), "addValueToValue", "addValues", {}}};

    // Hook amounts are computed from the current values, not from those the result would leave:
    // people counts as 50 although the result adds 4, and money as 50 although it adds 1.
    card->onLeftSpwipePreview();

    EXPECT_FLOAT_EQ(people->nextValueChange.valueChange, 4);
    EXPECT_FLOAT_EQ(money->nextValueChange.valueChange, -5);  // -0.1 × people 50
    EXPECT_FALSE(money->nextValueChange.randomIndependant);   // previewed by result and hook
    EXPECT_FLOAT_EQ(army->nextValueChange.valueChange, 30);   // 2 × luck 15
    EXPECT_TRUE(army->nextValueChange.randomIndependant);
    EXPECT_FLOAT_EQ(luck->nextValueChange.valueChange, 50);  // the despawn hook: 1 × money
    EXPECT_TRUE(luck->nextValueChange.randomIndependant);
    // Each hook target starts the card's list afresh.
    EXPECT_EQ(entries(*card), (std::vector<PreviewEntry>{{V::luck, 50, true}}));
}

// Both hooks point at a target that would change money if it were previewed; just the result's own
// army change may appear, unlike in a swipe preview.
TEST_F(CardTest, AdditionalChoicePreviewsLeaveTheHooksOut) {
    auto& tax = world.createObject("Tax").AddComponent<addValueToValue>();
    tax.valuesToChange = {{V::money, 1, V::people}};
    card->OnAdditionalChoice_0.calls = {{&tax.gameObject(), "addValueToValue", "addValues", {}}};
    card->OnCardDespawn.calls = card->OnAdditionalChoice_0.calls;
    card->Results.additional_choice_0 = simple(group({add(V::army, 3)}));

    card->AdditionalChoice_0_Preview();

    EXPECT_EQ(entries(*card), (std::vector<PreviewEntry>{{V::army, 3, true}}));
    EXPECT_FALSE(money->nextValueChange.valueWasSetForChange);
}

// ---- texts ----

TEST_F(CardTest, TextPreviewsAddUpTheChangesOfOneValueForOneDirection) {
    // Left adds 5 and 2 to 7 and ignores the change of people. Right shows that a set replaces the
    // sum so far: 5, then 45 - 50 = -5, then + 1 = -4. A random change (up) gives up the sum and
    // reports 0, uncertain.
    card->Results.resultLeft =
        simple(group({add(V::money, 5), add(V::people, 9), add(V::money, 2)}));
    card->Results.resultRight =
        simple(group({add(V::money, 5), set(V::money, 45), add(V::money, 1)}));
    card->Results.resultUp =
        simple(group({add(V::money, 5), change(Mod::setRandInt, V::money, 0)}));
    // Results decided by chance are not looked into: they give 0 and uncertain even with empty
    // lists, and no missing-list warning is logged, as the final check shows.
    card->Results.resultDown.resultType = ResultType::random;
    card->Results.additional_choice_0.resultType = ResultType::randomConditions;
    card->Results.additional_choice_1.resultType = ResultType::conditional;
    // Money at 50 is outside 0 to 10, so the false group's -8 is what the text shows.
    card->Results.additional_choice_1.conditions = {between(V::money, 0, 10)};
    card->Results.additional_choice_1.modifiersFalse = group({add(V::money, -8)});

    struct Case {
        const char* direction;
        float value;
        bool certain;
    };
    const Case cases[] = {
        {"left", 7, true},  {"right", -4, true}, {"up", 0, false},
        {"down", 0, false}, {"add0", 0, false},  {"add1", -8, true},
    };
    for (const Case& c : cases) {
        float value = 0;
        bool certain = true;
        card->computeTextPreview(c.direction, V::money, value, certain);
        EXPECT_FLOAT_EQ(value, c.value) << c.direction;
        EXPECT_EQ(certain, c.certain) << c.direction;
    }
    // Names are case-sensitive. For an unknown one both outputs keep what the caller put in, so
    // callers need to set them beforehand.
    float value = 3;
    bool certain = true;
    card->computeTextPreview("Left", V::money, value, certain);
    EXPECT_FLOAT_EQ(value, 3);
    EXPECT_TRUE(certain);
    EXPECT_EQ(lines(LogLevel::Warning),
              std::vector<std::string>{
                  "The swipe direction 'Left' for the text replacement can not be determined. "
                  "Possible strings are 'left','right','up','down','add0' or 'add1'"});
}

// The pointers lead into the card's own Results rather than to copies. An unknown name gives a
// null pointer and one warning, so the caller has to check before use.
TEST_F(CardTest, ResultsAreFoundByTheirExactDirectionNames) {
    EXPECT_EQ(card->GetResultByDirectionString("left"), &card->Results.resultLeft);
    EXPECT_EQ(card->GetResultByDirectionString("right"), &card->Results.resultRight);
    EXPECT_EQ(card->GetResultByDirectionString("up"), &card->Results.resultUp);
    EXPECT_EQ(card->GetResultByDirectionString("down"), &card->Results.resultDown);
    EXPECT_EQ(card->GetResultByDirectionString("add0"), &card->Results.additional_choice_0);
    EXPECT_EQ(card->GetResultByDirectionString("add1"), &card->Results.additional_choice_1);
    EXPECT_EQ(card->GetResultByDirectionString("add2"), nullptr);
    EXPECT_EQ(lines(LogLevel::Warning).size(), 1u);
}

TEST_F(CardTest, AStartingCardFiresItsSpawnHookThenWritesItsTexts) {
    auto& cardObject = world.createObject("Second");
    auto& title = world.createObject("Title", &cardObject).AddComponent<Text>();
    auto& extra = world.createObject("Extra", &cardObject).AddComponent<Text>();
    // Replaced by the card's start; if it remained, the text would not have been written.
    title.text = "untouched";
    auto& second = cardObject.AddComponent<EventScript>();
    second.textFields.titleText = {"Money {value=money}", &title};
    // Entries without a text field are skipped silently, in the named texts as well as in the
    // additional ones; the empty log at the end confirms it.
    second.textFields.questionText = {"No field", nullptr};
    second.textFields.additionalTexts = {{"Without field", nullptr},
                                         {"People {value=people}", &extra}};
    // Changes money before the texts are written: the title must read 70, not the 50 the fixture
    // set.
    second.OnCardSpawn.AddListener([&] { money->value = 70; });

    world.frame(0.02f);

    EXPECT_EQ(title.text, "Money 70");
    EXPECT_EQ(extra.text, "People 50");
    const auto& registered = TranslationManager::instance->translateableContents;
    // The fixture's deck registers first: it entered the scene before the cards.
    ASSERT_EQ(registered.size(), 3u);
    EXPECT_EQ(registered[0].get(), deck);
    EXPECT_EQ(registered[1].get(), card);
    EXPECT_EQ(registered[2].get(), &second);
    EXPECT_TRUE(log.empty());
}

// The header and the data list the texts in the same order, so a column and its content match by
// position.
TEST_F(CardTest, TheSixNamedTextsAreImportedAndExportedByName) {
    Card::eventTexts& texts = card->textFields;
    const std::vector<std::string> names = {"titleText",   "questionText", "answerLeft",
                                            "answerRight", "answerUp",     "answerDown"};
    for (const std::string& name : names) EXPECT_TRUE(texts.setData(name, "text of " + name));
    // Goes through the card instead of its texts and overwrites the value set just before, which
    // is why the last column reads "imported".
    card->SetImportData("answerDown", "imported");

    EXPECT_EQ(texts.getCsvHeader(),
              (std::vector<std::string>{"EventScript.titleText", "EventScript.questionText",
                                        "EventScript.answerLeft", "EventScript.answerRight",
                                        "EventScript.answerUp", "EventScript.answerDown"}));
    EXPECT_EQ(
        texts.getCsvData(),
        (std::vector<std::string>{"text of titleText", "text of questionText", "text of answerLeft",
                                  "text of answerRight", "text of answerUp", "imported"}));
    EXPECT_TRUE(log.empty());

    // The two ways of writing report an unknown name with different messages; setData also returns
    // false. Names must match exactly, and additionalTexts cannot be imported by name.
    EXPECT_FALSE(texts.setData("TitleText", "x"));
    card->SetImportData("additionalTexts", "x");
    EXPECT_EQ(lines(LogLevel::Warning),
              (std::vector<std::string>{"The variable 'TitleText' is unknown and could not be "
                                        "written.",
                                        "The variable 'additionalTexts' is unknown.."}));
    EXPECT_EQ(texts.getCsvData()[0], "text of titleText");
}

// The up and down answers are filled in here to show that they are left out of the terms even when
// they have content. The additional texts follow the main ones in list order.
TEST_F(CardTest, TranslatableTermsAreTheFourMainTextsAndTheAdditionalOnes) {
    card->textFields.titleText.textContent = "title";
    card->textFields.questionText.textContent = "question";
    card->textFields.answerLeft.textContent = "left";
    card->textFields.answerRight.textContent = "right";
    card->textFields.answerUp.textContent = "up";
    card->textFields.answerDown.textContent = "down";
    card->textFields.additionalTexts = {{"extra 1", nullptr}, {"extra 2", nullptr}};
    EXPECT_EQ(
        card->getTranslatableTerms(),
        (std::vector<std::string>{"title", "question", "left", "right", "extra 1", "extra 2"}));
}

}  // namespace
}  // namespace corvel
