/*
 * Exercises a value manager: deciding conditions, changing and setting amounts, passing on
 * previews and reporting on the values of a scene. Values are added under the manager's object and
 * register with it when a frame starts them, so a test adds its values, runs that frame and then
 * addresses them by type. Where several values share a type, range and comparison conditions and
 * previews go to the first registered, while changes reach all of them. A log sink and the entries
 * of the change display record the effects, and the log is cleared between steps so that each
 * check sees only its own lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/InventoryItem.hpp"
#include "corvel/text/InfoDisplay.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;
using Condition = EventScript::condition;
using Type = EventScript::E_ConditionType;
using Cmp = EventScript::E_ConditionCompareType;
using ItemCmp = EventScript::E_ItemCompareType;
using testsupport::between;
using testsupport::compare;
using testsupport::ofType;

// A manager under "Values" and values added under it; they register when the frame starts
// them, in the order they were added.
class ValueManagerTest : public ::testing::Test {
protected:
    ValueScript& addValue(const std::string& objectName, V type, float amount, float max = 100) {
        return testsupport::addValueUnder(world, world.find("Values"), objectName, type, amount,
                                          [max](ValueScript& vs) { vs.limits.max = max; });
    }
    // Values register during this frame, so whatever goes through the manager has to come after
    // it. The log is cleared last, which keeps start-up messages out of the checks that follow.
    void startAll() {
        world.frame(0.02f);
        log.clear();
    }
    // Returns the lines of one level but drops those of the others too. A test that cares about
    // several levels or their order has to compare log directly, before calling this.
    std::vector<std::string> takeLines(LogLevel level) {
        auto out = testsupport::linesAt(log, level);
        log.clear();
        return out;
    }

    World world;
    std::vector<LogLine> log;
    // Members are built in the order they are declared, and this initialiser needs both world and
    // log, so it must stay below them. The sink is added before the manager so that lines from its
    // creation are kept. The manager exists before any SetUp of a derived fixture runs.
    valueManager& manager = [this]() -> valueManager& {
        world.log().addSink([this](const LogLine& line) { log.push_back(line); });
        return world.createObject("Values").AddComponent<valueManager>();
    }();
};

// The condition is put to a value of type v even though the count concerns an item, so v must have
// a value in the scene or the result is false. The item stays unset unless the caller fills it in.
Condition itemCount(V v, ItemCmp cmp, int amount) {
    Condition c;
    c.type = Type::items;
    c.value = v;
    c.itemCompareType = cmp;
    c.itemCmpValue = amount;
    return c;
}

// As with items, v only selects the value that is asked; its amount plays no part in comparing the
// dictionary entry.
Condition dictionary(V v, const char* key, const char* comparer) {
    Condition c;
    c.type = Type::dictionaryEquals;
    c.value = v;
    c.gamedictionary_key = key;
    c.gamedictionary_comparer = comparer;
    return c;
}

class ConditionTest : public ValueManagerTest {
protected:
    void SetUp() override {
        // Two of one type: the first registered decides.
        addValue("Money", V::money, 40);
        addValue("Savings", V::money, 90);
        // The amounts ending in .5 pin down the rounding of equalsAsInt: 2.5 matches 2 and 3.5
        // matches 4, so halves go to the even number. Changing these amounts would lose that
        // distinction.
        addValue("People", V::people, 2.5f);
        addValue("Army", V::army, 2);
        addValue("Religion", V::religion, 3.5f);
        addValue("Health", V::health, 4);
        addValue("Years", V::years, 5);
        startAll();
        // Only this key is set. The cases use "mood" as an absent key, which compares equal to an
        // empty comparer.
        GameDictionary::SetEntry("party", "green");
    }
};

TEST_F(ConditionTest, EachTypeAndCompareTypeDecidesAsSpecified) {
    InventoryItem crown;
    Condition crownHeld = itemCount(V::money, ItemCmp::lessThan, 1);
    // The condition refers to this local item, so crown has to outlive the table that holds the
    // condition.
    crownHeld.item = &crown;
    struct Case {
        const char* what;
        Condition c;
        bool met;
    };
    // The types war and, by default, that of an empty Condition have no value in this scene, which
    // makes any condition on them false, even the range -1000 to 1000. Money exists twice, with 40
    // and 90: the range 50 to 100 fails because 40 decides and 90 is not consulted. Nothing is
    // held, so the item count is 0, which is greater than -1 and less than 1. Compare types
    // outside their enumeration give false.
    const Case cases[] = {
        {"first value decides (in)", between(V::money, 0, 50), true},
        {"first value decides (out)", between(V::money, 50, 100), false},
        {"bounds inclusive, equal", between(V::years, 5, 5), true},
        {"just above max", between(V::years, 0, 4.99f), false},
        {"just below min", between(V::years, 5.01f, 10), false},
        {"default bounds", between(V::people, 0, 100), true},
        {"no value of the type", between(V::war, -1000, 1000), false},
        {"default condition names an absent type", Condition{}, false},

        {"2.5 > 2", compare(V::people, Cmp::greaterThan, V::army), true},
        {"2.5 >= 2", compare(V::people, Cmp::greaterThanOrEqual, V::army), true},
        {"2.5 == 2", compare(V::people, Cmp::equals, V::army), false},
        {"2.5 ~ 2 as int", compare(V::people, Cmp::equalsAsInt, V::army), true},
        {"2.5 < 2", compare(V::people, Cmp::lessThan, V::army), false},
        {"2.5 <= 2", compare(V::people, Cmp::lessThanOrEqual, V::army), false},
        {"3.5 ~ 4 as int", compare(V::religion, Cmp::equalsAsInt, V::health), true},
        {"3.5 == 4", compare(V::religion, Cmp::equals, V::health), false},
        {"3.5 < 4", compare(V::religion, Cmp::lessThan, V::health), true},
        {"3.5 > 4", compare(V::religion, Cmp::greaterThan, V::health), false},
        {"4 ~ 2.5 as int", compare(V::health, Cmp::equalsAsInt, V::people), false},
        {"5 == 5", compare(V::years, Cmp::equals, V::years), true},
        {"5 >= 5", compare(V::years, Cmp::greaterThanOrEqual, V::years), true},
        {"5 <= 5", compare(V::years, Cmp::lessThanOrEqual, V::years), true},
        {"5 > 5", compare(V::years, Cmp::greaterThan, V::years), false},
        {"right side is the first of its type", compare(V::people, Cmp::lessThan, V::money), true},
        {"right value missing", compare(V::people, Cmp::lessThan, V::war), false},
        {"left value missing", compare(V::war, Cmp::lessThan, V::people), false},
        {"unknown compare type", compare(V::money, static_cast<Cmp>(6), V::people), false},

        {"none held > 1", itemCount(V::money, ItemCmp::greaterThan, 1), false},
        {"none held > -1", itemCount(V::money, ItemCmp::greaterThan, -1), true},
        {"none held == 0", itemCount(V::money, ItemCmp::equals, 0), true},
        {"none held == 1", itemCount(V::money, ItemCmp::equals, 1), false},
        {"none held < 1", itemCount(V::money, ItemCmp::lessThan, 1), true},
        {"with an item: none held < 1", crownHeld, true},
        {"items without a value of the type", itemCount(V::war, ItemCmp::lessThan, 1), false},
        {"unknown item compare type", itemCount(V::money, static_cast<ItemCmp>(3), 1), false},

        {"dictionary equal", dictionary(V::money, "party", "green"), true},
        {"dictionary other value", dictionary(V::money, "party", "Green"), false},
        {"dictionary absent key, empty comparer", dictionary(V::money, "mood", ""), true},
        {"dictionary absent key", dictionary(V::money, "mood", "calm"), false},
        {"dictionary without a value of the type", dictionary(V::war, "party", "green"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manager.getConditionMet(c.c, false), c.met);
    }
    // The conditions above are asked without debug output, so even missing values and unknown
    // compare types must leave no line. The streamed text is evaluated only when the check fails,
    // so front() is not called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front().text;
}

TEST_F(ConditionTest, AnUnknownTypeIsReportedForEachValueOfTheTypeAndIsFalse) {
    // 7 names no condition type. A value that cannot judge the type passes the question on, unlike
    // a range that simply fails, so each of the two money values logs its own error before the
    // result is false.
    EXPECT_FALSE(manager.getConditionMet(ofType(static_cast<Type>(7), V::money), false));
    // Both money values are asked: the first hands the decision on to the second.
    EXPECT_EQ(takeLines(LogLevel::Error),
              (std::vector<std::string>(
                  2, "The evaluation type '7' for the condition is not implemented yet.")));
}

TEST_F(ConditionTest, DebugLinesOnlyWithShowDebug) {
    EXPECT_TRUE(manager.getConditionMet(between(V::money, 0, 50.5f), true));
    EXPECT_FALSE(manager.getConditionMet(between(V::people, 3, 100), true));
    // A range writes two lines: the result with minimum, amount and maximum, then the name of the
    // object and not of its type. Only "Money" appears for the first condition, since "Savings" is
    // not asked once the first value has decided.
    EXPECT_EQ(takeLines(LogLevel::Info),
              (std::vector<std::string>{"True: 0 40 50.5", "Money", "False: 3 2.5 100", "People"}));

    // A missing right-hand value gives false either way; the flag decides only whether the error
    // is logged.
    EXPECT_FALSE(manager.getConditionMet(compare(V::people, Cmp::lessThan, V::war), false));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(manager.getConditionMet(compare(V::people, Cmp::lessThan, V::war), true));
    EXPECT_EQ(takeLines(LogLevel::Error), (std::vector<std::string>{"The value 'war' is null."}));
}

TEST_F(ConditionTest, AListHoldsWhenEveryConditionHoldsAndStopsAtTheFirstThatDoesNot) {
    const Condition yes = between(V::money, 0, 50);
    const Condition no = between(V::money, 50, 100);
    // Logs an error whenever it is evaluated.
    const Condition reported = ofType(static_cast<Type>(7), V::years);

    // An empty list has nothing that could fail, so it holds.
    EXPECT_TRUE(manager.AreConditinsForResultMet({}));
    EXPECT_TRUE(manager.AreConditinsForResultMet({yes, yes}));
    EXPECT_FALSE(manager.AreConditinsForResultMet({yes, no}));
    // The result would be false in any order. It is the empty log checked afterwards that proves
    // the second condition was not evaluated.
    EXPECT_FALSE(manager.AreConditinsForResultMet({no, reported}));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(manager.AreConditinsForResultMet({yes, reported}));
    EXPECT_EQ(takeLines(LogLevel::Error).size(), 1u);
    // Conditions in a list are evaluated without debug lines.
    EXPECT_FALSE(manager.AreConditinsForResultMet({compare(V::people, Cmp::lessThan, V::war)}));
    EXPECT_TRUE(log.empty());
}

// Authors write conditions and item definitions by member names.
TEST(ConditionContent, ConditionsAndItemDefinitionsReadFromContent) {
    const ObjectType* itemType = builtinRegistry().find("InventoryItem");
    ASSERT_NE(itemType, nullptr);
    // create() returns ownership through a more general type, so the pointer is released and cast
    // to take it over as an Asset, the form addAsset is given below.
    std::unique_ptr<Asset> owned(dynamic_cast<Asset*>(itemType->create().release()));
    // Keeps plain access to the item, because owned is moved into the resources further down and
    // is empty after that.
    auto* crown = dynamic_cast<InventoryItem*>(owned.get());
    ASSERT_NE(crown, nullptr);
    crown->name = "Crown";
    Resources resources;
    // The item is added under its asset name before the condition is read, so that the reference
    // "Crown" in the JSON can be resolved to it.
    resources.addAsset(std::move(owned), *itemType);

    ReadContext ctx("test");
    std::vector<std::string> errors;
    // Problems met while reading are collected here instead of stopping the test, and the check
    // after the second read covers both reads.
    ctx.sink = [&](const std::string& e) { errors.push_back(e); };
    ctx.resources = &resources;
    // Fields absent from the JSON keep their defaults, which is what the checks of description,
    // visible and primaryColor rely on. Enumerations are given by member name.
    itemType->read(*crown,
                   Json::parse(R"({ "itemName": "Crown", "maxItems": 1, "consumeType": "consumable",
                                    "category": "non_consumable",
                                    "itemColors": { "iconColor": [1, 0.5, 0, 1] } })"),
                   ctx);
    EXPECT_EQ(crown->itemName, "Crown");
    EXPECT_EQ(crown->description, "A new item. There was no description added.");
    EXPECT_EQ(crown->maxItems, 1);
    EXPECT_TRUE(crown->visible);
    EXPECT_EQ(crown->consumeType, InventoryItem::consumable);
    EXPECT_EQ(crown->category, ItemDefinitions::non_consumable);
    EXPECT_EQ(crown->itemColors.iconColor, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(crown->itemColors.primaryColor, Color{});

    Condition c;
    readJson(Json::parse(R"({ "type": "items", "value": "money", "itemCompareType": "lessThan",
                              "item": "Crown", "itemCmpValue": 2, "compareType": "equalsAsInt",
                              "rValue": "people", "gamedictionary_key": "k" })"),
             c, ctx);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(c.type, Type::items);
    EXPECT_EQ(c.value, V::money);
    EXPECT_EQ(c.itemCompareType, ItemCmp::lessThan);
    // The reference must lead to the very object read above, so the pointers are compared and not
    // the names.
    EXPECT_EQ(c.item.get(), crown);
    EXPECT_EQ(c.itemCmpValue, 2);
    EXPECT_EQ(c.compareType, Cmp::equalsAsInt);
    EXPECT_EQ(c.rValue, V::people);
    // The JSON leaves out both bounds, so they keep the defaults of 0 and 100.
    EXPECT_EQ(c.valueMin, 0);
    EXPECT_EQ(c.valueMax, 100);
    EXPECT_EQ(c.gamedictionary_key, "k");
}

TEST_F(ValueManagerTest, ConditionsSeeOnlyValuesThatHaveStarted) {
    addValue("Money", V::money, 40);
    // The range covers the amount of 40, so false here can only mean that the value has not
    // registered yet. The same condition holds after the frame.
    EXPECT_FALSE(manager.getConditionMet(between(V::money, 0, 100), false));
    startAll();
    EXPECT_TRUE(manager.getConditionMet(between(V::money, 0, 100), false));
}

// Hooks of a value as a journal.
struct HookCounts {
    int increase = 0, decrease = 0, max = 0, min = 0;
    // The listeners keep a pointer to this object and are not removed, so it has to stay in place,
    // uncopied, for as long as the value may still fire events.
    explicit HookCounts(ValueScript& vs) {
        vs.events.OnIncrease.AddListener([this] { ++increase; });
        vs.events.OnDecrease.AddListener([this] { ++decrease; });
        vs.events.OnMax.AddListener([this] { ++max; });
        vs.events.OnMin.AddListener([this] { ++min; });
    }
};

class ChangeTest : public ValueManagerTest {
protected:
    void SetUp() override {
        // Most tests here read their results from this display, so it is created along with the
        // values; the assertion at the end of SetUp confirms that it is the one in use.
        display = &world.createObject("Info").AddComponent<InfoDisplay>();
        money = &addValue("Money", V::money, 40);
        savings = &addValue("Savings", V::money, 90);
        people = &addValue("People", V::people, 10);
        // Each value gets its own sprite, so an entry on the display shows which value caused it,
        // even for two values of the same type.
        money->UserInterface.miniatureSprite = &coin;
        savings->UserInterface.miniatureSprite = &piggy;
        people->UserInterface.miniatureSprite = &crowd;
        startAll();
        ASSERT_EQ(InfoDisplay::instance, display);
    }
    // Reduces the entries to sprite address and number, in the order they were added, so that a
    // test can compare the whole list at once.
    std::vector<std::pair<const Sprite*, float>> shown() const {
        std::vector<std::pair<const Sprite*, float>> out;
        for (const valueSprite& entry : display->valuesToDisplay)
            out.emplace_back(entry.sprite.get(), entry.number);
        return out;
    }

    Sprite coin, piggy, crowd;
    InfoDisplay* display = nullptr;
    ValueScript* money = nullptr;
    ValueScript* savings = nullptr;
    ValueScript* people = nullptr;
};

TEST_F(ChangeTest, ChangeValueChangesEveryValueOfTheTypeAndShowsTheRequestedChange) {
    HookCounts savingsHooks(*savings);
    money->debugValueChanges = true;
    savings->debugValueChanges = true;
    // Savings rises only from 90 to 100, yet the display is expected to show 20 for it too: a
    // change reports the amount asked for and not the part left after clamping.
    manager.changeValue(V::money, 20);
    EXPECT_EQ(money->value, 60);
    EXPECT_EQ(savings->value, 100);
    EXPECT_EQ(savingsHooks.max, 1);
    // Running into the limit fires the maximum hook in addition to the rise hook, not instead of
    // it.
    EXPECT_EQ(savingsHooks.increase, 1);
    // The warning comes when the second value of the type is reached.
    EXPECT_EQ(log, (std::vector<LogLine>{
                       {LogLevel::Info, "Value 'money': 40 increment by 20"},
                       {LogLevel::Info, "Value 'money' is now 60 (after limiter)"},
                       {LogLevel::Warning, "Multiple values of the same type detected: money"},
                       {LogLevel::Info, "Value 'money': 90 increment by 20"},
                       {LogLevel::Info, "Value 'money' is now 100 (after limiter)"},
                   }));
    EXPECT_EQ(shown(), (std::vector<std::pair<const Sprite*, float>>{{&coin, 20}, {&piggy, 20}}));
}

TEST_F(ChangeTest, AddValueIsChangeValue) {
    HookCounts peopleHooks(*people);
    // 10 minus 15 is clamped to 0, while the entry shows the requested -15 and not the -10 that
    // took effect.
    manager.addValue(V::people, -15);
    EXPECT_EQ(people->value, 0);
    EXPECT_EQ(peopleHooks.min, 1);
    EXPECT_EQ(peopleHooks.decrease, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(shown(), (std::vector<std::pair<const Sprite*, float>>{{&crowd, -15}}));
}

TEST_F(ChangeTest, SetValueShowsTheClampedChangeAndFiresNoRiseOrFallHook) {
    HookCounts peopleHooks(*people);
    // Setting reports the difference after clamping: 150 becomes 100, which is 90 above the start
    // of 10, and going on to 30 gives -70. The limit hook still fires, but neither the rise nor
    // the fall hook does.
    manager.setValue(V::people, 150);
    EXPECT_EQ(people->value, 100);
    EXPECT_EQ(peopleHooks.max, 1);
    EXPECT_EQ(peopleHooks.increase + peopleHooks.decrease, 0);
    manager.setValue(V::people, 30);
    EXPECT_EQ(shown(), (std::vector<std::pair<const Sprite*, float>>{{&crowd, 90}, {&crowd, -70}}));
    EXPECT_TRUE(log.empty());

    // Setting reaches both money values, although they start apart at 40 and 90, and gives the
    // same warning about a shared type as changing does.
    manager.setValue(V::money, 5);
    EXPECT_EQ(money->value, 5);
    EXPECT_EQ(savings->value, 5);
    EXPECT_EQ(takeLines(LogLevel::Warning),
              (std::vector<std::string>{"Multiple values of the same type detected: money"}));
}

TEST_F(ChangeTest, AMissingTypeIsReportedAndChangesNothing) {
    manager.changeValue(V::war, 5);
    manager.addValue(V::war, 5);
    manager.setValue(V::luck, 5);
    // Each call on an absent type logs its own warning, so war appears twice.
    EXPECT_EQ(takeLines(LogLevel::Warning),
              (std::vector<std::string>{"Missing value type: war", "Missing value type: war",
                                        "Missing value type: luck"}));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(money->value, 40);
}

TEST_F(ChangeTest, ValuesThatDoNotReportChangesAddNoDisplayEntry) {
    // This switches off only the display entry of this value; its amount still follows the
    // changes.
    savings->UserInterface.showActualization = false;
    manager.changeValue(V::money, 1);
    // The change before has made money 41, so setting 50 adds an entry of 9. Savings falls from 91
    // to 50 without an entry.
    manager.setValue(V::money, 50);
    EXPECT_EQ(shown(), (std::vector<std::pair<const Sprite*, float>>{{&coin, 1}, {&coin, 9}}));
}

TEST_F(ValueManagerTest, WithoutAChangeDisplayValuesStillChange) {
    ValueScript& money = addValue("Money", V::money, 40);
    startAll();
    // Makes sure the premise holds: a display present in the scene would let the test pass without
    // covering the case it is meant for.
    ASSERT_EQ(InfoDisplay::instance, nullptr);
    manager.changeValue(V::money, 5);
    manager.setValue(V::money, 150);
    // 40 goes to 45 and then to the limit of 100. The empty log shows that a scene without a
    // display is a normal setup and not reported.
    EXPECT_EQ(money.value, 100);
    EXPECT_TRUE(log.empty());
}

TEST_F(ValueManagerTest, PreviewsGoToTheFirstValueOfTheTypeAndAreClearedOnAll) {
    ValueScript& money = addValue("Money", V::money, 40);
    ValueScript& savings = addValue("Savings", V::money, 40);
    ValueScript& people = addValue("People", V::people, 40);
    startAll();
    // Only Money, the first registered of the two, takes the preview, as the checks on Savings
    // show. The first preview is marked as uncertain and the second as certain, to show that the
    // flag is passed through.
    manager.setPreview(V::money, -5, false);
    manager.setPreview(V::people, 3, true);
    EXPECT_TRUE(money.nextValueChange.valueWasSetForChange);
    EXPECT_EQ(money.nextValueChange.valueChange, -5);
    EXPECT_FALSE(money.nextValueChange.randomIndependant);
    EXPECT_FALSE(savings.nextValueChange.valueWasSetForChange);
    EXPECT_TRUE(people.nextValueChange.valueWasSetForChange);
    EXPECT_EQ(people.nextValueChange.valueChange, 3);

    // A preview for an absent type has its own warning text, distinct from that for a change.
    manager.setPreview(V::war, 1, true);
    EXPECT_EQ(takeLines(LogLevel::Warning),
              (std::vector<std::string>{"Missing value type for preview: war"}));

    // Clearing takes no type and goes through all values, so People is reset together with Money,
    // and Savings, which had no preview, stays unset.
    manager.clearAllPreviews();
    for (const ValueScript* vs : {&money, &savings, &people}) {
        EXPECT_FALSE(vs->nextValueChange.valueWasSetForChange);
        EXPECT_EQ(vs->nextValueChange.valueChange, 0);
    }
}

TEST_F(ValueManagerTest, ASecondManagerReportsAndLeavesTheFirstInPlace) {
    // The error is expected without running a frame, so the manager registers itself as soon as
    // the component is added. The refused one still counts as awake, but instance keeps pointing
    // to the first.
    valueManager& second = world.createObject("Spare").AddComponent<valueManager>();
    EXPECT_EQ(valueManager::instance, &manager);
    EXPECT_TRUE(manager.awaked);
    EXPECT_TRUE(second.awaked);
    EXPECT_EQ(takeLines(LogLevel::Error),
              (std::vector<std::string>{"Multiple value managers, this is error prone."}));
}

TEST_F(ValueManagerTest, TheReportOfACompleteSceneIsClean) {
    // Adds one value for each number from 0 to mayor_avatar, treating that as the last type. A
    // type added after it would get no value here, so the bound has to move along with the
    // enumeration.
    for (int v = 0; v <= static_cast<int>(V::mayor_avatar); ++v)
        addValue("V" + std::to_string(v), static_cast<V>(v), 0);
    startAll();
    manager.testForDuplicatesAndMissingValues();
    // Comparing the whole log checks the order of the two lines as well as the absence of any
    // other line, including warnings.
    EXPECT_EQ(log,
              (std::vector<LogLine>{
                  {LogLevel::Info, "No duplicate value types within the value scripts detected."},
                  {LogLevel::Info, "All value types are linked to value scripts."},
              }));
}

TEST_F(ValueManagerTest, TheReportNeedsAManagerThatWasCreated) {
    // This manager is made directly and not added to an object in the world, so it has not been
    // through the set-up that a component gets there. It answers with one warning in place of the
    // two report lines, even though the fixture's own manager is running.
    valueManager detached;
    detached.testForDuplicatesAndMissingValues();
    EXPECT_EQ(log, (std::vector<LogLine>{
                       {LogLevel::Warning,
                        "Test for duplicates and missing value types is only "
                        "possible if lumen is in play mode."},
                   }));
}

}  // namespace
}  // namespace corvel
