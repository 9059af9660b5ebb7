/*
 * Turns described structs into JSON text and back, and checks the errors for values that do not
 * fit. The Boost.Describe macros supply the member names the conversions use. Outer holds a
 * number, an enumeration, a list of Inner, a vector and a flag, so one record takes in all these
 * kinds, and its defaults show what a read has left alone.
 */
#include <gtest/gtest.h>

#include "corvel/platform/JsonRecord.hpp"

namespace corvel {
namespace {

enum class Mood { calm, angry };
BOOST_DESCRIBE_ENUM(Mood, calm, angry)

struct Inner {
    int count = 1;
    std::string label = "x";
};
// The first list is for base classes, here none; the second names the members.
BOOST_DESCRIBE_STRUCT(Inner, (), (count, label))

struct Outer {
    // Must be written as 0.1. Widened to double, the same float would print as
    // 0.10000000149011612.
    float ratio = 0.1f;
    Mood mood = Mood::calm;
    std::vector<Inner> items;
    Vector2 at{1, 2};
    bool on = true;
};
BOOST_DESCRIBE_STRUCT(Outer, (), (ratio, mood, items, at, on))

TEST(JsonRecord, WritesCompactJsonInDeclarationOrder) {
    Outer o;
    o.items.push_back({3, "a"});
    o.mood = Mood::angry;
    EXPECT_EQ(
        toJsonText(o),
        R"({"ratio":0.1,"mood":1,"items":[{"count":3,"label":"a"}],"at":{"x":1.0,"y":2.0},"on":true})");
    // Enumerations are written as numbers by default, angry as 1; this setting gives the name
    // instead.
    WriteContext names;
    names.enumsAsNames = true;
    EXPECT_EQ(writeJson(o.mood, names), "angry");
}

TEST(JsonRecord, OverwritesFromTextKeepingMissingMembers) {
    Outer o;
    // Differs from the default, so a read that reset missing members would show.
    o.ratio = 5;
    ASSERT_TRUE(fromJsonText(R"({"mood":1,"items":[{"label":"b"}],"unknown":3})", o));
    EXPECT_EQ(o.ratio, 5);
    EXPECT_EQ(o.mood, Mood::angry);
    ASSERT_EQ(o.items.size(), 1u);
    // The text gives no count, so the new item keeps the default 1.
    EXPECT_EQ(o.items[0].count, 1);
    EXPECT_EQ(o.items[0].label, "b");
    // Text that is not JSON leaves the record as it was.
    EXPECT_FALSE(fromJsonText("{\"ratio\": ", o));
    EXPECT_EQ(o.ratio, 5);
    // A written record reads back equal.
    Outer back;
    ASSERT_TRUE(fromJsonText(toJsonText(o), back));
    // Outer has no equality operator, so the records are compared as text.
    EXPECT_EQ(toJsonText(back), toJsonText(o));
}

TEST(JsonRecord, ReadErrorsNameThePathAndKeepTheValue) {
    struct Case {
        const char* json;
        const char* error;
    };
    // One fault to a text. 3000000000 is above the int limit of 2147483647, and 2.5 is refused
    // rather than cut to 2.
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
        // Exactly one error is expected, led by the file name given to the context.
        ASSERT_EQ(errors, std::vector<std::string>{std::string("f.json: ") + c.error});
        // A refused value leaves the member at its default.
        EXPECT_EQ(o.mood, Mood::calm);
        EXPECT_EQ(o.on, true);
    }
}

}  // namespace
}  // namespace corvel
