#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "corvel/platform/JsonRecord.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;
using Names = std::vector<std::string>;

constexpr auto kBuiltinCount = static_cast<std::int64_t>(valueDefinitions::mayor_avatar) + 1;

// The game of each test declares its own types; the next test starts with the built-in ones.
class ValueTypes : public ::testing::Test {
protected:
    void TearDown() override { declareValueTypes({}); }

    // A value type field read from content, and the error lines it gave.
    std::pair<V, Names> read(const Json& json) {
        Names errors;
        ReadContext ctx("scenes/Main.json");
        ctx.sink = [&](const std::string& line) { errors.push_back(line); };
        V type = valueDefinitions::name;
        readJson(json, type, ctx);
        return {type, errors};
    }
};

TEST_F(ValueTypes, DeclaredTypesFollowTheBuiltInOnesAndNameTheirKeys) {
    declareValueTypes({"keeper_oil", "lamp_hours"});
    const Names names = valueTypeNames();
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kBuiltinCount + 2));
    // The built-in numbers, and so the stored keys, stay as they are.
    EXPECT_EQ(names.front(), "name");
    EXPECT_EQ(names[static_cast<std::size_t>(kBuiltinCount - 1)], "mayor_avatar");
    EXPECT_EQ(names.back(), "lamp_hours");

    const std::optional<V> oil = findValueType("keeper_oil");
    ASSERT_TRUE(oil);
    EXPECT_EQ(static_cast<std::int64_t>(*oil), kBuiltinCount);
    EXPECT_EQ(valueName(*oil), "keeper_oil");
    EXPECT_TRUE(isKnownValueType(*oil));
    EXPECT_FALSE(isBuiltinValueType(*oil));
    EXPECT_EQ(findValueType("money"), valueDefinitions::money);
    EXPECT_EQ(findValueType("Keeper_oil"), std::nullopt);

    // Another game on the thread has other types.
    declareValueTypes({"fog"});
    EXPECT_EQ(findValueType("keeper_oil"), std::nullopt);
    EXPECT_EQ(valueName(*oil), "fog");
    EXPECT_EQ(valueName(static_cast<V>(kBuiltinCount + 1)), "");
}

TEST_F(ValueTypes, ContentNamesDeclaredTypesByNameOrNumber) {
    declareValueTypes({"keeper_oil", "lamp_hours"});
    const V hours = static_cast<V>(kBuiltinCount + 1);
    EXPECT_EQ(read("lamp_hours"), (std::pair<V, Names>{hours, {}}));
    EXPECT_EQ(read(kBuiltinCount + 1), (std::pair<V, Names>{hours, {}}));
    EXPECT_EQ(read(kBuiltinCount + 2),
              (std::pair<V, Names>{valueDefinitions::name,
                                   {"scenes/Main.json: no enumeration member has the number " +
                                    std::to_string(kBuiltinCount + 2)}}));
    EXPECT_EQ(read(-1).second.size(), 1u);
    // What content names by name counts as used by the game.
    EXPECT_TRUE(isValueTypeUsed(hours));
    EXPECT_FALSE(isValueTypeUsed(*findValueType("keeper_oil")));
    EXPECT_FALSE(isValueTypeUsed(valueDefinitions::money));
    // Scripts print the name; stored records keep the number.
    WriteContext names;
    names.enumsAsNames = true;
    EXPECT_EQ(writeJson(hours, names), "lamp_hours");
    EXPECT_EQ(writeJson(hours), kBuiltinCount + 1);
}

TEST_F(ValueTypes, AMisnamedTypeIsOneErrorAndNamesNoKnownType) {
    declareValueTypes({"keeper_oil"});
    const auto [type, errors] = read("keeper_oli");
    EXPECT_EQ(errors, (Names{"scenes/Main.json: unknown value type 'keeper_oli'; did you mean "
                             "'keeper_oil'?"}));
    // Not the default 'name', whose value it would otherwise change and store over.
    EXPECT_FALSE(isKnownValueType(type));
    EXPECT_EQ(valueName(type), "keeper_oli");
    // The same misnaming twice is one unknown type; it never becomes findable.
    EXPECT_EQ(read("keeper_oli").first, type);
    EXPECT_EQ(findValueType("keeper_oli"), std::nullopt);
    EXPECT_EQ(valueTypeNames().size(), static_cast<std::size_t>(kBuiltinCount + 1));
}

TEST_F(ValueTypes, SuggestionsAreTheNearestKnownNames) {
    declareValueTypes(
        {"keeper_oil", "lamp_hours", "mayor_mood", "tide_a", "tide_b", "tide_c", "tide_d"});
    const struct {
        const char* written;
        const char* message;
    } cases[] = {
        {"peeple", "unknown value type 'peeple'; did you mean 'people'?"},
        {"Money", "unknown value type 'Money'; did you mean 'money'?"},
        {"monye", "unknown value type 'monye'; did you mean 'money'?"},
        // Nearest first, equally near ones in number order, three at most.
        {"mayor_mone",
         "unknown value type 'mayor_mone'; did you mean 'mayor_money' or "
         "'mayor_mood'?"},
        {"tide_e", "unknown value type 'tide_e'; did you mean 'tide_a', 'tide_b' or 'tide_c'?"},
        {"lamp_hour", "unknown value type 'lamp_hour'; did you mean 'lamp_hours'?"},
        // A short name allows one slip only.
        {"wor", "unknown value type 'wor'; did you mean 'war'?"},
        {"xyz", "unknown value type 'xyz'"},
        {"", "unknown value type ''"},
        {"completely_unrelated_words", "unknown value type 'completely_unrelated_words'"},
    };
    for (const auto& c : cases) EXPECT_EQ(unknownValueTypeMessage(c.written), c.message);
}

TEST_F(ValueTypes, OnlyNewIdentifiersCanBeDeclared) {
    const Names before = {"keeper_oil"};
    const struct {
        const char* name;
        std::optional<std::string> problem;
    } cases[] = {
        {"lamp_hours", std::nullopt},
        {"_hidden2", std::nullopt},
        {"Money", std::nullopt},  // names are case-sensitive
        {"money", "'money' is a built-in value type"},
        {"keeper_oil", "'keeper_oil' is declared twice"},
        // Would be the stored lowest or highest amount of another value.
        {"keeper_oil_min",
         "'keeper_oil_min' is the key of the min record of the value type "
         "'keeper_oil'"},
        {"money_max", "'money_max' is the key of the max record of the value type 'money'"},
        {"lamp_min", std::nullopt},
        {"",
         "'' is no value type name: letters, digits and '_', not starting with a digit, at "
         "most 64 characters"},
        {"2fast",
         "'2fast' is no value type name: letters, digits and '_', not starting with a "
         "digit, at most 64 characters"},
        {"keeper oil",
         "'keeper oil' is no value type name: letters, digits and '_', not "
         "starting with a digit, at most 64 characters"},
        {"a=b",
         "'a=b' is no value type name: letters, digits and '_', not starting with a "
         "digit, at most 64 characters"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueTypeNameProblem(c.name, before), c.problem) << c.name;
    EXPECT_TRUE(valueTypeNameProblem(std::string(65, 'a'), before));
    EXPECT_FALSE(valueTypeNameProblem(std::string(64, 'a'), before));
}

}  // namespace
}  // namespace corvel
