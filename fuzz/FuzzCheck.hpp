#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "corvel/platform/TextEncoding.hpp"

namespace corvel::fuzz {

// A documented property the input broke: reported and aborted, so the fuzzer keeps the input
// and the replay test fails on it, in every build.
inline void check(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", property);
    std::abort();
}

// Valid UTF-8 is exactly what survives a trip through UTF-16 unchanged.
inline bool isUtf8(std::string_view text) {
    return utf16ToUtf8(utf8ToUtf16(text)) == text;
}

}  // namespace corvel::fuzz
