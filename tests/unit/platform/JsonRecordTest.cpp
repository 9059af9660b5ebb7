/*
 * Tests how described structs are written as JSON and read back. Boost.Describe lists the members,
 * and the writer and readers go by those lists. There are two ways in: fromJsonText takes stored
 * text, ignores unknown names and returns false for text that isn't JSON, while readJson reports
 * each problem to a sink with file and path. In both, a member that is missing or can't be read
 * keeps the value it had, which most tests check by starting from values they can recognise.
 */
#include <gtest/gtest.h>

#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/TextEncoding.hpp"

namespace corvel {
namespace {

enum class Mood { calm, angry };
// Reading accepts a name or a number from this list, here calm as 0 and angry as 1, and refuses
// others.
BOOST_DESCRIBE_ENUM(Mood, calm, angry)

struct Inner {
    int count = 1;
    std::string label = "x";
};
// A new member has to be added here too, or it is neither written nor read.
BOOST_DESCRIBE_STRUCT(Inner, (), (count, label))

struct Outer {
    float ratio = 0.1f;
    Mood mood = Mood::calm;
    std::vector<Inner> items;
    Vector2 at{1, 2};
    bool on = true;
};
BOOST_DESCRIBE_STRUCT(Outer, (), (ratio, mood, items, at, on))

TEST(JsonRecord, WritesCompactJsonInDeclarationOrder) {
    // The ratio keeps its 0.1f, which as a double would be 0.10000000149; the expected text has
    // the short 0.1. Whole floats keep a ".0", so they still read as floats.
    Outer o;
    o.items.push_back({3, "a"});
    o.mood = Mood::angry;
    EXPECT_EQ(
        toJsonText(o),
        R"({"ratio":0.1,"mood":1,"items":[{"count":3,"label":"a"}],"at":{"x":1.0,"y":2.0},"on":true})");
    // Enumerations are written as numbers unless the context asks for names.
    WriteContext names;
    names.enumsAsNames = true;
    EXPECT_EQ(writeJson(o.mood, names), "angry");
}

TEST(JsonRecord, OverwritesFromTextKeepingMissingMembers) {
    Outer o;
    o.ratio = 5;
    // The item names its label alone, so its count is the 1 of a new Inner. The ratio isn't
    // mentioned and stays 5, and the unknown name doesn't make the read fail.
    ASSERT_TRUE(fromJsonText(R"({"mood":1,"items":[{"label":"b"}],"unknown":3})", o));
    EXPECT_EQ(o.ratio, 5);
    EXPECT_EQ(o.mood, Mood::angry);
    ASSERT_EQ(o.items.size(), 1u);
    EXPECT_EQ(o.items[0].count, 1);
    EXPECT_EQ(o.items[0].label, "b");
    // Text that is not JSON leaves the record as it was.
    EXPECT_FALSE(fromJsonText("{\"ratio\": ", o));
    EXPECT_EQ(o.ratio, 5);
    // A written record reads back equal.
    Outer back;
    ASSERT_TRUE(fromJsonText(toJsonText(o), back));
    EXPECT_EQ(toJsonText(back), toJsonText(o));
}

TEST(JsonRecord, ReadErrorsNameThePathAndKeepTheValue) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Paths name nested places down to the array index, as in items[0].count. The 3000000000 is a
    // whole number but above the int maximum of 2147483647, so it gets another message than 2.5.
    const Case cases[] = {
        {R"({"mood":"furious"})", "mood: unknown enumeration member 'furious'"},
        {R"({"mood":7})", "mood: no enumeration member has the number 7"},
        {R"({"items":[{"count":"many"}]})", "items[0].count: expected a number, found a string"},
        {R"({"items":[{"count":2.5}]})", "items[0].count: expected a whole number, found 2.5"},
        {R"({"items":[{"count":3000000000}]})",
         "items[0].count: the number 3000000000 is out of range"},
        {R"({"at":[1]})", "at: expected an array of 2 numbers"},
        {R"({"on":1})", "on: expected true or false, found a number"},
        {R"({"ratios":1})", "ratios: unknown field 'ratios'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Outer o;
        o.items.push_back({});
        std::vector<std::string> errors;
        ReadContext ctx("f.json");
        ctx.sink = [&](const std::string& line) { errors.push_back(line); };
        readJson(Json::parse(c.json), o, ctx);
        // Comparing the whole list also shows that one fault gives exactly one line.
        ASSERT_EQ(errors, std::vector<std::string>{std::string("f.json: ") + c.error});
        EXPECT_EQ(o.mood, Mood::calm);
        EXPECT_EQ(o.on, true);
    }
}

// The error lines of reading the JSON into the record, from the file "f.json".
template <class T>
std::vector<std::string> readErrors(const Json& json, T& out) {
    std::vector<std::string> errors;
    ReadContext ctx("f.json");
    ctx.sink = [&](const std::string& line) { errors.push_back(line); };
    readJson(json, out, ctx);
    return errors;
}

// All members start at 7, a value no case below uses, so one comparison of the written text shows
// that nothing was stored.
struct Wide {
    std::int32_t group = 7;
    std::int64_t big = 7;
    std::uint8_t small = 7;
    float ratio = 7;
};
BOOST_DESCRIBE_STRUCT(Wide, (), (group, big, small, ratio))

TEST(JsonRecord, NumbersBeyondAFieldsRangeAreErrorsAndKeepTheValue) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The cases cover integers and floating-point numbers on both sides of the ranges.
    // 2147483648.0 is one past the int32 maximum, and 18446744073709551615 fits an unsigned 64-bit
    // integer but not a signed one.
    const Case cases[] = {
        {R"({"group":-1e300})", "group: the number -1e+300 is out of range"},
        {R"({"group":2147483648.0})", "group: the number 2147483648.0 is out of range"},
        {R"({"big":1e300})", "big: the number 1e+300 is out of range"},
        {R"({"big":-1e300})", "big: the number -1e+300 is out of range"},
        // 2^63: the int64 maximum rounds up to it as a double.
        {R"({"big":9223372036854775808.0})",
         "big: the number 9.223372036854776e+18 is out of range"},
        {R"({"big":18446744073709551615})", "big: the number 18446744073709551615 is out of range"},
        {R"({"small":256})", "small: the number 256 is out of range"},
        {R"({"small":-1})", "small: the number -1 is out of range"},
        {R"({"small":300.0})", "small: the number 300.0 is out of range"},
        {R"({"ratio":1e300})", "ratio: the number 1e+300 is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Wide w;
        EXPECT_EQ(readErrors(Json::parse(c.json), w),
                  std::vector<std::string>{std::string("f.json: ") + c.error});
        EXPECT_EQ(toJsonText(w), R"({"group":7,"big":7,"small":7,"ratio":7.0})");
        // Stored text is read the same way, without the error lines.
        Wide stored;
        // The text is valid JSON, so the result is true even though its one number was refused.
        ASSERT_TRUE(fromJsonText(c.json, stored));
        EXPECT_EQ(toJsonText(stored), R"({"group":7,"big":7,"small":7,"ratio":7.0})");
    }
    // Values just inside the ranges are taken: the int64 minimum, 255.0 as a whole number for a
    // byte, and -3e38, which is within a float's limit of about 3.4e38.
    Wide edges;
    ASSERT_TRUE(fromJsonText(R"({"big":-9223372036854775808,"small":255.0,"ratio":-3e38})", edges));
    EXPECT_EQ(edges.big, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(edges.small, 255);
    EXPECT_EQ(edges.ratio, -3e38f);
}

// At 200,000 levels, a call per level could exhaust the stack. The text is valid JSON, so the read
// succeeds, but an array has no members for the record and the ratio stays 5.
TEST(JsonRecord, DeeplyNestedStoredTextIsReadWithoutRecursion) {
    Outer o;
    o.ratio = 5;
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    ASSERT_TRUE(fromJsonText(deep, o));
    EXPECT_EQ(o.ratio, 5);
}

struct Painted {
    Vector2 at{1, 2};
    Vector3 turn{1, 2, 3};
    Color tint{1, 1, 1, 1};
};
BOOST_DESCRIBE_STRUCT(Painted, (), (at, turn, tint))

TEST(JsonRecord, VectorsAndColoursReadBackAsWrittenAndAsContentWritesThem) {
    Painted p;
    p.at = {5, -6};
    p.turn = {0.5f, 0, 9};
    p.tint = {0.25f, 0.5f, 0.75f, 0};
    Painted back;
    ASSERT_TRUE(fromJsonText(toJsonText(p), back));
    EXPECT_EQ(toJsonText(back), toJsonText(p));
    EXPECT_EQ(back.at, p.at);

    Painted content;
    // A vector may come as an array or as an object with some of its members. The unknown w in the
    // tint is reported, yet the r beside it is still taken.
    EXPECT_EQ(
        readErrors(Json::parse(R"({"at":[5,-6],"turn":{"z":4},"tint":{"r":0,"w":1}})"), content),
        std::vector<std::string>{"f.json: tint.w: unknown field 'w'"});
    EXPECT_EQ(content.at, (Vector2{5, -6}));
    // Members left out keep their values, as in any record.
    EXPECT_EQ(toJsonText(content.turn), R"({"x":1.0,"y":2.0,"z":4.0})");
    EXPECT_EQ(toJsonText(content.tint), R"({"r":0.0,"g":1.0,"b":1.0,"a":1.0})");
}

TEST(JsonRecord, NamesInErrorLinesAreCutAndEscaped) {
    const auto errorsFor = [](const std::string& name) {
        Json json = Json::object();
        json[name] = 1;
        Outer o;
        return readErrors(json, o);
    };
    // The name is in the path and in the message: each is cut.
    const std::vector<std::string> cut = errorsFor(std::string(5'000'000, 'k'));
    ASSERT_EQ(cut.size(), 1u);
    // Two cut names fit in twice the limit, and the 40 leaves room for the file name, the dots and
    // the words between them.
    EXPECT_LT(cut[0].size(), 2 * kShownTextLimit + 40);
    // The path starts at position 8, right after "f.json: ".
    EXPECT_EQ(cut[0].find(std::string(kShownTextLimit, 'k') + "...: unknown field '"), 8u);
    // Ill-formed bytes and the control character 0x01 are both written as escapes, in the path and
    // in the message alike.
    EXPECT_EQ(errorsFor("bad\xff\xc3name\x01"),
              std::vector<std::string>{
                  "f.json: bad\\xFF\\xC3name\\x01: unknown field 'bad\\xFF\\xC3name\\x01'"});
}

}  // namespace
}  // namespace corvel
