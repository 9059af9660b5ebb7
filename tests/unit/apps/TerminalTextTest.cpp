// The terminal's text layout: columns counted by code point, and cuts that never split one.

#include "TerminalText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvel {
namespace {

using Lines = std::vector<std::string>;

// The three dots count towards the width: "mayors" at 5 columns keeps two letters and the dots.
// Below three columns just the dots that fit remain, so width 2 gives "..".
TEST(TerminalText, ClippingKeepsWholeCodePoints) {
    const struct {
        std::string text;
        std::size_t width;
        std::string expected;
    } cases[] = {
        {"mayor", 5, "mayor"},
        {"mayors", 5, "ma..."},
        {"Bürgermeister", 6, "Bür..."},  // ü is two bytes, one column
        {"Городской голова", 9, "Городс..."},
        {"ééé", 3, "ééé"},
        {"mayor", 2, ".."},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clipped(c.text, c.width), c.expected);
        EXPECT_LE(columns(clipped(c.text, c.width)), c.width);
    }
}

TEST(TerminalText, WrappingByWordsAndParagraphs) {
    EXPECT_EQ(wrapped("one two three four", 9), (Lines{"one two", "three", "four"}));
    // Exactly 10 columns but 12 bytes, so counting bytes would break this line in two.
    EXPECT_EQ(wrapped("über öfter", 10), (Lines{"über öfter"}));
    EXPECT_EQ(wrapped("a\n\nb", 10), (Lines{"a", "", "b"}));
    // The 12 letters of the long word do not fit 8 columns even on a line of their own, so it is
    // cut to 5 letters and the dots.
    EXPECT_EQ(wrapped("tiny enormousword", 8), (Lines{"tiny", "enorm..."}));
    EXPECT_EQ(wrapped("", 8), (Lines{}));
}

TEST(TerminalText, FirstRowsMarkWhatIsLeftOut) {
    const Lines lines = {"first line", "second", "third"};
    EXPECT_EQ(firstRows(lines, 3, 12), lines);
    // The mark needs 4 columns with its space: "second" has room for it within 12, while "first
    // line" would come to 14 and is cut to 9 letters and the dots.
    EXPECT_EQ(firstRows(lines, 2, 12), (Lines{"first line", "second ..."}));
    EXPECT_EQ(firstRows(lines, 1, 12), (Lines{"first lin..."}));
    EXPECT_EQ(firstRows(lines, 0, 12), (Lines{}));
}

}  // namespace
}  // namespace corvel
