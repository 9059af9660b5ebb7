/*
 * Compares condition lists compiled into a program with the direct check of the same lists. A list
 * is added to get its range, may be given a shared verdict, and is decided after load has taken
 * the amounts from the value manager. The first test runs a table of lists through both ways and
 * compares results and log lines. The second follows one program through changes of amounts, the
 * loss of a value and the loss of the manager, where each change shows only after the next load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/values/CompiledConditions.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;
using Condition = EventScript::condition;
using Conditions = std::vector<Condition>;
using Type = EventScript::E_ConditionType;
using Cmp = EventScript::E_ConditionCompareType;
using ItemCmp = EventScript::E_ItemCompareType;
using testsupport::between;
using testsupport::compare;
using testsupport::ofType;

// Each list is checked compiled and uncompiled on the same values; both must agree with each
// other, with the expected result, and in what they log.
class CompiledConditionsTest : public ::testing::Test {
protected:
    CompiledConditionsTest() {
        world.log().addSink([this](const LogLine& line) { log.push_back(line.text); });
        world.createObject("Values").AddComponent<valueManager>();
    }
    // Hangs the value under the "Values" object made in the constructor. The order of the calls
    // matters for values of the same type, since the first one decides.
    ValueScript& addValue(const std::string& name, V type, float amount) {
        return testsupport::addValueUnder(world, world.find("Values"), name, type, amount);
    }

    // Result and log lines together, so that one comparison also catches a line that is missing,
    // doubled or out of order.
    struct Outcome {
        bool met;
        std::vector<std::string> lines;
        bool operator==(const Outcome&) const = default;
    };
    // Moving the log out leaves it in an unspecified state, which is why both ways of checking
    // clear it before they use it.
    Outcome uncompiled(const Conditions& list) {
        log.clear();
        const bool met = EventScript::AreConditinsForResultMet(list);
        return {met, std::move(log)};
    }
    // Builds a new program for each list, so no verdict or amount carries over from the case
    // before.
    Outcome compiled(const Conditions& list) {
        CompiledConditions program;
        const CompiledConditions::Range range = program.add(list);
        const bool decided = program.decidedBySlots(range);
        // The verdict is shared before the load because load is what fills it in. The 0 for other
        // lists is never read, as its use below depends on the same flag.
        const std::uint32_t shared = decided ? program.share(range) : 0;
        program.load(valueManager::instance);
        log.clear();
        const bool met = program.allMet(range);
        // The whole check and the shared verdict the deck reads of such lists must decide
        // alike, and log nothing.
        if (decided) {
            // allMet may have logged already, so the count is taken after it and must not grow
            // through the two other checks.
            const std::size_t logged = log.size();
            EXPECT_EQ(program.allHold(range), met);
            EXPECT_EQ(program.holds(shared), met);
            EXPECT_EQ(log.size(), logged);
        }
        return {met, std::move(log)};
    }

    World world;
    std::vector<std::string> log;
};

TEST_F(CompiledConditionsTest, ListsDecideAsTheValueManagerDecides) {
    addValue("Money", V::money, 40);
    addValue("Savings", V::money, 90);  // second of its type: never decides
    // 2.5 and 3.5 together pin the rounding of equalsAsInt to halves going to even, 2 and 4.
    // Cutting off would turn 3.5 into 3, and rounding halves up would turn 2.5 into 3.
    addValue("People", V::people, 2.5f);
    addValue("Army", V::army, 2);
    addValue("Religion", V::religion, 3.5f);
    addValue("Health", V::health, 4);
    addValue("Luck", V::luck, std::numeric_limits<float>::quiet_NaN());
    world.frame(0.02f);
    GameDictionary::SetEntry("party", "green");
    Condition dictionary = ofType(Type::dictionaryEquals, V::money);
    dictionary.gamedictionary_key = "party";
    dictionary.gamedictionary_comparer = "green";
    Condition noneHeld = ofType(Type::items, V::money);
    noneHeld.itemCompareType = ItemCmp::lessThan;

    // The expected result is written out for each list, because two ways that agree could still
    // both be wrong.
    struct Case {
        const char* what;
        Conditions list;
        bool met;
    };
    const Case cases[] = {
        {"empty list", {}, true},
        {"first value of the type decides", {between(V::money, 0, 50)}, true},
        {"second value of the type does not", {between(V::money, 50, 100)}, false},
        {"bounds inclusive", {between(V::army, 2, 2)}, true},
        {"no value of the type", {between(V::war, -1000, 1000)}, false},
        {"NaN amount is outside every range", {between(V::luck, -1e30f, 1e30f)}, false},
        {"NaN bounds hold nothing", {between(V::army, std::nanf(""), 100)}, false},
        {"2.5 as int is 2", {compare(V::people, Cmp::equalsAsInt, V::army)}, true},
        {"3.5 as int is 4", {compare(V::religion, Cmp::equalsAsInt, V::health)}, true},
        {"2.5 > 2", {compare(V::people, Cmp::greaterThan, V::army)}, true},
        {"2.5 >= 2", {compare(V::people, Cmp::greaterThanOrEqual, V::army)}, true},
        {"2.5 == 2", {compare(V::people, Cmp::equals, V::army)}, false},
        {"2.5 < 2", {compare(V::people, Cmp::lessThan, V::army)}, false},
        {"2.5 <= 2", {compare(V::people, Cmp::lessThanOrEqual, V::army)}, false},
        {"the right side is the first of its type",
         {compare(V::people, Cmp::lessThan, V::money)},
         true},
        {"right value missing", {compare(V::people, Cmp::lessThan, V::war)}, false},
        {"left value missing", {compare(V::war, Cmp::lessThan, V::people)}, false},
        {"NaN compares unequal to itself", {compare(V::luck, Cmp::equals, V::luck)}, false},
        {"unknown compare type goes on to the next value",
         {compare(V::money, static_cast<Cmp>(6), V::people)},
         false},
        {"items", {noneHeld}, true},
        {"dictionary", {dictionary}, true},
        {"unknown type is reported for each value of the type",
         {ofType(static_cast<Type>(7), V::money)},
         false},
        {"stops at the first that fails, before a reported one",
         {between(V::money, 50, 100), ofType(static_cast<Type>(7), V::money)},
         false},
        {"a reported one after one that holds",
         {between(V::money, 0, 50), ofType(static_cast<Type>(7), V::army), between(V::army, 0, 9)},
         false},
        {"every one holds", {between(V::money, 0, 50), noneHeld, dictionary}, true},
        {"the second of two decided ones fails",
         {between(V::money, 0, 50), compare(V::people, Cmp::lessThan, V::army)},
         false},
        {"two decided ones hold",
         {compare(V::people, Cmp::greaterThan, V::army), between(V::army, 0, 9)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The direct check sets the expectation, including its log lines; the compiled one has to
        // match it in full.
        const Outcome expected = uncompiled(c.list);
        EXPECT_EQ(expected.met, c.met);
        EXPECT_EQ(compiled(c.list), expected);
    }
}

// Uses one program throughout to show that its answers are a snapshot. Money starts at 40, outside
// the range from 50 to 100, with savings of 90 waiting behind it.
TEST_F(CompiledConditionsTest, AmountsAndTheRegistryAreReadAtLoad) {
    ValueScript& money = addValue("Money", V::money, 40);
    ValueScript& savings = addValue("Savings", V::money, 90);
    world.frame(0.02f);
    const Conditions rich = {between(V::money, 50, 100)};
    CompiledConditions program;
    const CompiledConditions::Range range = program.add(rich);
    // Equal lists share a verdict; a list that differs in a threshold has its own.
    const std::uint32_t shared = program.share(range);
    // The same list added again gets the same verdict number, whatever its range.
    EXPECT_EQ(program.share(program.add(rich)), shared);
    const std::uint32_t richer = program.share(program.add({between(V::money, 70, 100)}));
    EXPECT_NE(richer, shared);

    program.load(valueManager::instance);
    EXPECT_FALSE(program.allMet(range));
    EXPECT_FALSE(program.holds(shared));
    money.value = 60;
    EXPECT_FALSE(program.allMet(range)) << "amounts are those of the load";
    EXPECT_FALSE(program.holds(shared)) << "verdicts are those of the load";
    program.load(valueManager::instance);
    EXPECT_TRUE(program.allMet(range));
    EXPECT_TRUE(program.holds(shared));
    // 60 reaches the threshold of 50 but not the one of 70, so the two verdicts of one load
    // differ.
    EXPECT_FALSE(program.holds(richer));

    // With the first of the type gone, the next one decides, as in the manager's walk.
    money.value = 10;
    world.destroy(money.gameObject());
    world.frame(0.02f);
    program.load(valueManager::instance);
    EXPECT_EQ(program.allMet(range), EventScript::AreConditinsForResultMet(rich));
    EXPECT_TRUE(program.allMet(range));
    // Proves that savings now decide, since changing them alone turns the result.
    savings.value = 20;
    program.load(valueManager::instance);
    EXPECT_FALSE(program.allMet(range));

    // Without a manager every list but the empty one fails.
    world.destroy(*world.find("Values"));
    world.frame(0.02f);
    program.load(valueManager::instance);
    EXPECT_FALSE(program.allMet(range));
    EXPECT_FALSE(program.allHold(range));
    EXPECT_FALSE(program.holds(shared));
    EXPECT_TRUE(program.allMet(program.add({})));
    EXPECT_TRUE(program.allHold(program.add({})));
    // This verdict is asked for after the last load, so another load has to run before it can be
    // read.
    const std::uint32_t none = program.share(program.add({}));
    program.load(valueManager::instance);
    EXPECT_TRUE(program.holds(none));
}

}  // namespace
}  // namespace corvel
