/*
 * Compares the trees of parseJsonText with those of the Json library, and checks its warnings
 * about repeated keys. Trees are compared by their dump() text, so the order of members counts as
 * well as their values.
 */
#include <gtest/gtest.h>

#include "corvel/content/JsonFile.hpp"

namespace corvel {
namespace {

// The reader builds trees itself; they must be the library's, member order included.
TEST(JsonFile, TreesAreTheParsersOwn) {
    // Includes the largest unsigned and smallest signed 64-bit numbers, a surrogate pair, empty
    // keys and several brackets closing at once.
    const char* const texts[] = {
        "null",
        "-0.0",
        R"("\u00e9\ud83d\ude00\n")",
        R"([1, -2, 18446744073709551615, -9223372036854775808, 1.5e-300, true, false, null])",
        R"({"b": 1, "a": {"z": [], "y": {}}, "c": [[{"d": [0]}], {"e": "f"}]})",
        R"({"": {"": [""]}})",
        R"([[[], {}], [{"k": [[1], [2, [3]]]}]])",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const JsonDocument document = parseJsonText(text, "f.json");
        EXPECT_EQ(document.json.dump(), Json::parse(text).dump());
        EXPECT_TRUE(document.warnings.empty());
    }
}

TEST(JsonFile, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    const JsonDocument document = parseJsonText(
        R"({"a": 1, "b": [{"x": 1, "x": {"y": 2}}], "a": 3, "c": 4, "a": 5})", "f.json");
    EXPECT_EQ(document.json.dump(), R"({"a":5,"b":[{"x":{"y":2}}],"c":4})");
    // Each repeat gives one warning, in reading order: the x inside b comes first, and three times
    // a gives two.
    EXPECT_EQ(
        document.warnings,
        (std::vector<std::string>{"f.json: b[0].x: the key 'x' is repeated; the last value counts",
                                  "f.json: a: the key 'a' is repeated; the last value counts",
                                  "f.json: a: the key 'a' is repeated; the last value counts"}));
}

}  // namespace
}  // namespace corvel
