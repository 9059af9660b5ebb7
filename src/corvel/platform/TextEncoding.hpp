#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvel {

// Text is UTF-8 throughout the framework. UTF-16 code units are what some stored formats are
// defined over; WTF-8 keeps any sequence of them, including ones that are not valid UTF-16.

// Each ill-formed sequence becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// Each lone surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string utf16ToUtf8(std::u16string_view units);

// WTF-8 (generalized UTF-8): a surrogate pair is one 4-byte sequence, a lone surrogate its
// 3-byte form. Identical to UTF-8 for every valid UTF-16 sequence.
std::string encodeWtf8(std::u16string_view units);
// The inverse of encodeWtf8, safe on any bytes: each maximal ill-formed subsequence decodes
// to one U+FFFD, and a 3-byte high surrogate followed by a 3-byte low one to the two units.
std::u16string decodeWtf8(std::string_view bytes);
// Appends encodeWtf8 of decodeWtf8(bytes) with every unit XORed with `key`, in one pass.
void appendXoredWtf8(std::string& out, std::string_view bytes, char16_t key);
// Whether the bytes are exactly what encodeWtf8 gives for some sequence; every valid UTF-8
// text is.
bool isWellFormedWtf8(std::string_view bytes);

// Characters (code points) of UTF-8 text. A byte that continues no character counts as one, so
// a prefix never ends inside a well-formed character whatever the bytes.
std::size_t codePointCount(std::string_view utf8);
// The first `count` characters, or the whole text when it has fewer.
std::string_view codePointPrefix(std::string_view utf8, std::size_t count);

// How much of a name from content or stored data a message shows.
constexpr std::size_t kShownTextLimit = 120;

// Text from content or stored data as a message shows it: valid UTF-8 whatever the bytes, each
// byte of an ill-formed sequence and each control character written as \xNN, and text beyond
// `limit` bytes cut off with "...".
std::string shownText(std::string_view text, std::size_t limit = kShownTextLimit);
// The text as valid UTF-8: each byte of an ill-formed sequence written as \xNN, the rest kept.
std::string validUtf8(std::string_view text);

}  // namespace corvel
