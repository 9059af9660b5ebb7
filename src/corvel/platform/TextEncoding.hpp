#pragma once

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
// Whether the bytes are exactly what encodeWtf8 gives for some sequence; every valid UTF-8
// text is.
bool isWellFormedWtf8(std::string_view bytes);

}  // namespace corvel
