/*
 * Builds JSON text by appending each value straight to the caller's string. Strings pass a UTF-8
 * check first and are copied and repaired only if it fails; the escaper then handles plain and
 * repaired text alike. Nothing here writes commas, colons or brackets, so the caller has to place
 * them between the calls.
 */
#include "corvel/platform/JsonText.hpp"

#include <utf8.h>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace corvel {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only ASCII needs escaping: in valid UTF-8 every byte of a longer sequence is 0x80 or above.
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t run = 0;  // start of the bytes copied as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Copies the pending run before the escape. For a"b the quote at index 1 flushes "a" and
        // moves the run to 2, so the last append writes "b".
        out.append(text.substr(run, i - run));
        run = i + 1;
        out += '\\';
        switch (c) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '\b':
                out += 'b';
                break;
            case '\t':
                out += 't';
                break;
            case '\n':
                out += 'n';
                break;
            case '\f':
                out += 'f';
                break;
            case '\r':
                out += 'r';
                break;
            default:
                out += "u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    // After an escaped last character the run starts at the text's size, where substr gives an
    // empty view and does not throw.
    out.append(text.substr(run));
}

}  // namespace

bool jsonStringKeepsText(std::string_view text) {
    return isAscii(text) || utf8::is_valid(text.begin(), text.end());
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    if (jsonStringKeepsText(text)) {
        appendEscaped(out, text);
    } else {
        std::string repaired;
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
        appendEscaped(out, repaired);
    }
    out += '"';
}

void appendJsonInt(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars has room. It
    // writes no terminator, hence the end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendJsonBool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

void appendJsonName(std::string& out, const std::string* name) {
    if (name)
        appendJsonString(out, *name);
    else
        out += "null";
}

}  // namespace corvel
