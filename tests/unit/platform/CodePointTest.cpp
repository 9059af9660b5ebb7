#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "corvel/platform/TextEncoding.hpp"

namespace corvel {
namespace {

using namespace std::string_literals;

TEST(CodePoints, PrefixesEndBetweenCharactersWhateverTheBytes) {
    struct Case {
        std::string text;
        std::size_t count;  // characters of the whole text
        std::size_t take;
        std::string prefix;
    };
    const Case cases[] = {
        {"", 0, 3, ""},
        {"abc", 3, 0, ""},
        {"abc", 3, 2, "ab"},
        {"abc", 3, 9, "abc"},
        {"Grüße", 5, 3, "Grü"},
        {"\xF0\x9F\x8C\x8D!", 2, 1, "\xF0\x9F\x8C\x8D"},  // one four-byte character
        // Ill-formed: a stray continuation byte opening the text, and a lead byte whose
        // character is cut short, each count as one.
        {"\x80x"s, 2, 1, "\x80"},
        {"\xC3x\xC3"s, 3, 2, "\xC3x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(codePointCount(c.text), c.count);
        EXPECT_EQ(codePointPrefix(c.text, c.take), c.prefix);
    }
}

}  // namespace
}  // namespace corvel
