/*
 * Tests adding a multiple of one value to another. Each entry names the value to change, a factor
 * and the value that is multiplied, and entries run in order on live amounts. Both tests start
 * from money 20 and people 50.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/World.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/addValueToValue.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;

class AddValueToValueTest : public ::testing::Test {
protected:
    // The "Values" object has to exist before addValue, which looks it up as the parent. The frame
    // starts everything, and lines logged during the setup are then dropped so that the tests see
    // only their own.
    AddValueToValueTest() {
        world.log().addSink([this](const LogLine& line) { log.push_back(line); });
        world.createObject("Values").AddComponent<valueManager>();
        money = &addValue(V::money, 20);
        people = &addValue(V::people, 50);
        adder = &world.createObject("Adder").AddComponent<addValueToValue>();
        world.frame(0.02f);
        log.clear();
    }
    ValueScript& addValue(V type, float amount) {
        auto& vs = world.createObject("V", world.find("Values")).AddComponent<ValueScript>();
        vs.valueType = type;
        vs.value = amount;
        return vs;
    }

    World world;
    std::vector<LogLine> log;
    ValueScript* money = nullptr;
    ValueScript* people = nullptr;
    addValueToValue* adder = nullptr;
};

TEST_F(AddValueToValueTest, AddsAMultipleOfOneValueToAnotherInEntryOrder) {
    int decreases = 0;
    money->events.OnDecrease.AddListener([&] { ++decreases; });
    // The second entry reads people after the first changed money, and money after that.
    adder->valuesToChange = {{V::money, -0.1f, V::people}, {V::people, 2, V::money}};

    // Money becomes 20 - 0.1 * 50 = 15, then people becomes 50 + 2 * 15 = 80. Reading the old
    // money would give 90.
    adder->addValues();

    EXPECT_FLOAT_EQ(money->value, 15);
    EXPECT_EQ(decreases, 1);
    EXPECT_FLOAT_EQ(people->value, 80);
    EXPECT_TRUE(log.empty());
}

TEST_F(AddValueToValueTest, AnEntryWhoseAddedValueIsMissingIsLeftOutWithAWarning) {
    adder->valuesToChange = {{V::money, 1, V::army}, {V::money, 1, V::people}};
    // The entry with army changes nothing, and the next still runs: 20 + 1 * 50 = 70.
    adder->addValues();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Missing value type: army");
    EXPECT_FLOAT_EQ(money->value, 70);
}

}  // namespace
}  // namespace corvel
