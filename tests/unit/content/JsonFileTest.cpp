/*
 * Holds the JSON reader to the results of nlohmann's parser: equal trees and equal fault messages,
 * with warnings added for repeated keys. Most cases pass text straight to parseJsonText together
 * with a file name that only serves to head the messages. The last test goes through readJsonFile
 * instead, with a regular file, a named pipe and a path where nothing exists.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "TempDir.hpp"
#include "corvel/content/JsonFile.hpp"

namespace corvel {
namespace {

// The reader builds trees itself; they must be the library's, member order included.
TEST(JsonFile, TreesAreTheParsersOwn) {
    // 18446744073709551615 and -9223372036854775808 are the last integers that fit 64 bits; a
    // later row goes one past each, where nlohmann's parser turns to floating point.
    const char* const texts[] = {
        "null",
        "-0.0",
        R"("\u00e9\ud83d\ude00\n")",
        R"([1, -2, 18446744073709551615, -9223372036854775808, 1.5e-300, true, false, null])",
        R"({"b": 1, "a": {"z": [], "y": {}}, "c": [[{"d": [0]}], {"e": "f"}]})",
        R"({"": {"": [""]}})",
        R"([[[], {}], [{"k": [[1], [2, [3]]]}]])",
        // Where the fast reader hands over to nlohmann's, or takes care to read as it does.
        "\xEF\xBB\xBF {\"bom\": 1}",
        R"([18446744073709551616, -9223372036854775809, 4.9e-324, 2.2e-308, 1e-400, -0])",
        R"([0, 0.5e-3, 1E+2, 12.5E-1, -1e2, 123456789012345678901234567890])",
        R"(["\"\\\/\b\f\n\r\t", "\u0000\u007F\u0080\u07ff\u0800\uFFFF\uDBFF\uDFFF"])",
        "[\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\"]",
        "[\"\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"]",
        " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" : { } } \n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const JsonDocument document = parseJsonText(text, "f.json");
        // Dumped text tells -0.0 from 0.0 and an integer from a float of the same value, which
        // comparing the trees with == would let pass.
        EXPECT_EQ(document.json.dump(), Json::parse(text).dump());
        EXPECT_TRUE(document.warnings.empty());
    }
}

// Text the fast reader stops at is read again by nlohmann's parser, which words the fault.
TEST(JsonFile, FaultsKeepTheParsersMessages) {
    // Each message starts with file, line and column. The column counts bytes up to the one that
    // is refused: "[1,]" fails at its fourth. Where the input ends too early it is one past the
    // last byte, so "-" gives 2 and "\"abc" gives 5.
    const std::pair<const char*, const char*> cases[] = {
        {"[1,]",
         "f.json:1:4: syntax error while parsing value - unexpected ']'; expected '[', '{', or a "
         "literal"},
        {"{\"a\" 1}",
         "f.json:1:6: syntax error while parsing object separator - unexpected number literal; "
         "expected ':'"},
        {"01",
         "f.json:1:2: syntax error while parsing value - unexpected number literal; expected end "
         "of input"},
        {"[1.]",
         "f.json:1:4: syntax error while parsing value - invalid number; expected digit after '.'; "
         "last read: '1.]'"},
        {"-",
         "f.json:1:2: syntax error while parsing value - invalid number; expected digit after '-'; "
         "last read: '-'"},
        {"[tru]",
         "f.json:1:5: syntax error while parsing value - invalid literal; last read: '[tru]'"},
        {"[\"\\x\"]",
         "f.json:1:4: syntax error while parsing value - invalid string: forbidden character after "
         "backslash; last read: '\"\\x'"},
        {"\"abc",
         "f.json:1:5: syntax error while parsing value - invalid string: missing closing quote; "
         "last read: '\"abc'"},
        {"[\"\\uDC00\"]",
         "f.json:1:8: syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF "
         "must follow U+D800..U+DBFF; last read: '\"\\uDC00'"},
        {"[\"\\uD800x\"]",
         "f.json:1:9: syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF "
         "must be followed by U+DC00..U+DFFF; last read: '\"\\uD800x'"},
        {"\"\\u12G4\"",
         "f.json:1:6: syntax error while parsing value - invalid string: '\\u' must be followed by "
         "4 hex digits; last read: '\"\\u12G'"},
        {"{}x",
         "f.json:1:3: syntax error while parsing value - invalid literal; last read: '{}x'; "
         "expected end of input"},
        {"[\"\xE0\x80\x80\"]",
         "f.json:1:4: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
         "last read: '\"\\xE0\\x80'"},
        {"\xEF\xBB{}",
         "f.json:1:3: syntax error while parsing value - invalid BOM; must be 0xEF 0xBB 0xBF if "
         "given; last read: '\\xEF\\xBB{'"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            parseJsonText(text, "f.json");
            // Reached only when the text was accepted; without it a fault that is no longer raised
            // would go unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const ContentError& e) {
            // The std::string makes this compare characters; two char pointers would be compared
            // by address.
            EXPECT_EQ(e.what(), std::string(message));
        }
    }
}

TEST(JsonFile, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    const JsonDocument document = parseJsonText(
        R"({"a": 1, "b": [{"x": 1, "x": {"y": 2}}], "a": 3, "c": 4, "a": 5})", "f.json");
    // The key a takes 1, 3 and then 5 but stays ahead of b, and x changes from a number to an
    // object.
    EXPECT_EQ(document.json.dump(), R"({"a":5,"b":[{"x":{"y":2}}],"c":4})");
    // There is one warning per repeat, not per key, in the order the repeats are met: x inside b
    // comes first, and the three values of a give two warnings.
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
        // Each member leaves a trailing comma, so the repeats can be appended directly.
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        expected["k" + std::to_string(i)] = i;
    }
    text += R"("k3": "early", "k30": "late", "k3": "again"})";
    // Assigning to a key that exists replaces its value in place, which is the order the reader
    // must give. The value "early" is overwritten and leaves its trace only in the first warning.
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

// A file is read in one piece of its size; a pipe, whose size is unknown, is read to its end
// in several.
TEST(JsonFile, FilesAndPipesAreReadWhole) {
    const testsupport::TempDir dir;
    // The text comes to about 269 kB, more than a Linux pipe holds by default (64 KiB), so the
    // pipe can't deliver it in one read. The closing 0 makes 20001 elements and spares a trailing
    // comma.
    std::string text = "[";
    for (int i = 0; i < 20000; ++i) text += "\"entry" + std::to_string(i) + "\", ";
    text += "0]";
    const auto file = dir.path() / "file.json";
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the file is read.
    std::ofstream(file) << text;
    EXPECT_EQ(readJsonFile(file, "file.json").json.size(), 20001u);

    const auto pipe = dir.path() / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a named pipe for writing waits for a reader, so the writer needs its own thread.
    // Closing the stream is what gives the reader its end of input. The thread is declared after
    // text and pipe and so is joined before the two it refers to are destroyed.
    std::jthread writer([&] { std::ofstream(pipe) << text; });
    EXPECT_EQ(readJsonFile(pipe, "pipe.json").json.size(), 20001u);

    try {
        readJsonFile(dir.path() / "missing.json", "missing.json");
        ADD_FAILURE() << "read";
    } catch (const ContentError& e) {
        // With nothing read there is no line or column, and the message carries the name passed
        // in, not the full path.
        EXPECT_STREQ(e.what(), "missing.json: can not be read");
    }
}

}  // namespace
}  // namespace corvel
