#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvel {

// Compact JSON written piece by piece, without a tree: each function appends exactly the bytes
// the record writer (JsonRecord.hpp) gives for the same value, so a text kept and edited in
// pieces stays byte for byte what a whole rewrite would store.

// A quoted string. Text that is not valid UTF-8 is written with each ill-formed sequence as
// U+FFFD, where the record writer would throw.
void appendJsonString(std::string& out, std::string_view text);
// Whether appendJsonString writes the text unrepaired, so that reading it gives the text back.
bool jsonStringKeepsText(std::string_view text);
void appendJsonInt(std::string& out, std::int64_t value);
void appendJsonBool(std::string& out, bool value);
// A reference to a named asset: its name, or null when there is none.
void appendJsonName(std::string& out, const std::string* name);

}  // namespace corvel
