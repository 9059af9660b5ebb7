#include <gtest/gtest.h>

#include "corvel/content/JsonFile.hpp"

namespace corvel {
namespace {

// The reader builds trees itself; they must be the library's, member order included.
TEST(JsonFile, TreesAreTheParsersOwn) {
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
    EXPECT_EQ(
        document.warnings,
        (std::vector<std::string>{"f.json: b[0].x: the key 'x' is repeated; the last value counts",
                                  "f.json: a: the key 'a' is repeated; the last value counts",
                                  "f.json: a: the key 'a' is repeated; the last value counts"}));
}

// Small objects are searched for a repeated key, large ones keep an index: a repeat is found
// on either side of the change, for keys first seen before and after it.
TEST(JsonFile, RepeatedKeysAreFoundInObjectsOfAnySize) {
    std::string text = "{";
    Json expected = Json::object();
    for (int i = 0; i < 40; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        expected["k" + std::to_string(i)] = i;
    }
    text += R"("k3": "early", "k30": "late", "k3": "again"})";
    expected["k3"] = "again";
    expected["k30"] = "late";
    const JsonDocument document = parseJsonText(text, "f.json");
    EXPECT_EQ(document.json.dump(), expected.dump());
    EXPECT_EQ(
        document.warnings,
        (std::vector<std::string>{"f.json: k3: the key 'k3' is repeated; the last value counts",
                                  "f.json: k30: the key 'k30' is repeated; the last value counts",
                                  "f.json: k3: the key 'k3' is repeated; the last value counts"}));
    // Below the change, a repeat of a key written after several others.
    const JsonDocument small =
        parseJsonText(R"({"a": 1, "b": 2, "c": 3, "c": 4, "a": 5})", "f.json");
    EXPECT_EQ(small.json.dump(), R"({"a":5,"b":2,"c":4})");
    EXPECT_EQ(small.warnings.size(), 2u);
}

}  // namespace
}  // namespace corvel
