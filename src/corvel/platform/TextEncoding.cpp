#include "corvel/platform/TextEncoding.hpp"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace corvel {

namespace {

constexpr char32_t replacement = 0xFFFD;
// Returned by nextCodePoint for an ill-formed sequence; no code point is this large.
constexpr char32_t illFormed = 0xFFFFFFFF;

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAscii(std::u16string_view units) {
    return std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x80; });
}

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One generalized UTF-8 sequence: like UTF-8, but surrogate code points are allowed. On an
// ill-formed sequence it steps over the maximal subpart (at least one byte), as Unicode
// recommends for replacement.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int trailing = 0;
    char32_t code = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // overlong below
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong below
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF above
    } else {
        return illFormed;
    }
    for (int i = 0; i < trailing; ++i) {
        if (p == end || *p < low || *p > high) return illFormed;
        code = (code << 6) | (*p++ & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return code;
}

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Pairs become one code point; a lone surrogate is kept or replaced.
std::string encode(std::u16string_view units, bool keepLoneSurrogates) {
    if (isAscii(units)) return std::string(units.begin(), units.end());
    // At most 3 bytes a unit (a pair makes 4 of 2 units); written in place, not appended
    // byte by byte: scrambled store entries are all non-ASCII and written every turn.
    std::string out(units.size() * 3, '\0');
    char* const begin = out.data();
    char* sink = begin;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (isHighSurrogate(code) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if ((isHighSurrogate(code) || isLowSurrogate(code)) && !keepLoneSurrogates) {
            code = replacement;
        }
        // The unchecked form writes surrogate code points as their 3-byte form.
        sink = utf8::unchecked::append(code, sink);
    }
    out.resize(static_cast<std::size_t>(sink - begin));
    return out;
}

// Appends \xNN for each byte.
void appendEscaped(std::string& out, const unsigned char* from, const unsigned char* to) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (; from != to; ++from) {
        out += "\\x";
        out += kHex[*from >> 4];
        out += kHex[*from & 0xF];
    }
}

// Valid UTF-8 of the bytes, escaping what is ill-formed (surrogates included) and, when asked,
// control characters; stops with "..." once `limit` bytes are written.
std::string escaped(std::string_view text, bool controls, std::size_t limit) {
    std::string out;
    const unsigned char* p = bytesOf(text);
    const unsigned char* const end = p + text.size();
    while (p != end) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        const unsigned char* const start = p;
        const char32_t code = nextCodePoint(p, end);
        const bool bad = code == illFormed || isHighSurrogate(code) || isLowSurrogate(code);
        if (bad || (controls && (code < 0x20 || code == 0x7F)))
            appendEscaped(out, start, p);
        else
            out.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
    }
    return out;
}

}  // namespace

std::string shownText(std::string_view text, std::size_t limit) {
    // Most names are short printable ASCII, shown as they are.
    if (text.size() <= limit &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::string(text);
    return escaped(text, true, limit);
}

std::string validUtf8(std::string_view text) {
    if (isAscii(text) || utf8::is_valid(text.begin(), text.end())) return std::string(text);
    return escaped(text, false, std::string::npos);
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    if (isAscii(utf8)) return std::u16string(utf8.begin(), utf8.end());
    std::u16string units;
    units.reserve(utf8.size());
    if (utf8::is_valid(utf8.begin(), utf8.end())) {
        utf8::unchecked::utf8to16(utf8.begin(), utf8.end(), std::back_inserter(units));
    } else {
        std::string repaired;
        utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(repaired));
        utf8::unchecked::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(units));
    }
    return units;
}

std::string utf16ToUtf8(std::u16string_view units) {
    return encode(units, false);
}

std::string encodeWtf8(std::u16string_view units) {
    return encode(units, true);
}

std::u16string decodeWtf8(std::string_view bytes) {
    if (isAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
    std::u16string units;
    units.reserve(bytes.size());
    const unsigned char* p = bytesOf(bytes);
    const unsigned char* const end = p + bytes.size();
    while (p != end) {
        const char32_t code = nextCodePoint(p, end);
        if (code == illFormed) {
            units.push_back(static_cast<char16_t>(replacement));
        } else if (code >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

namespace {

// The encodings of the 128 ASCII units XORed with one key, which make up most of a scrambled
// record: looked up instead of encoded one by one.
struct XoredAscii {
    char16_t key = 0;
    bool ready = false;
    bool anySurrogate = false;  // then every unit takes the general path, pairing included
    unsigned char size[128] = {};
    char bytes[128][3] = {};
};

const XoredAscii& xoredAscii(char16_t key) {
    thread_local XoredAscii table;
    if (table.ready && table.key == key) return table;
    table.key = key;
    table.ready = true;
    table.anySurrogate = false;
    for (char16_t c = 0; c < 128; ++c) {
        const char32_t unit = static_cast<char16_t>(c ^ key);
        if (isHighSurrogate(unit) || isLowSurrogate(unit)) table.anySurrogate = true;
        char* end = utf8::unchecked::append(unit, table.bytes[c]);
        table.size[c] = static_cast<unsigned char>(end - table.bytes[c]);
    }
    return table;
}

}  // namespace

void appendXoredWtf8(std::string& out, std::string_view bytes, char16_t key) {
    const XoredAscii& ascii = xoredAscii(key);
    // At most 3 bytes a unit, as in encode; a 4-byte source sequence gives two units.
    const std::size_t start = out.size();
    out.resize(start + bytes.size() * 3);
    char* const begin = out.data() + start;
    char* sink = begin;
    // A high surrogate waits for the next unit: a following low one makes one 4-byte sequence.
    char32_t high = 0;
    const auto put = [&](char32_t unit) {
        if (high != 0) {
            if (isLowSurrogate(unit)) {
                sink = utf8::unchecked::append(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00),
                                               sink);
                high = 0;
                return;
            }
            sink = utf8::unchecked::append(high, sink);
            high = 0;
        }
        if (isHighSurrogate(unit))
            high = unit;
        else
            sink = utf8::unchecked::append(unit, sink);
    };
    const unsigned char* p = bytesOf(bytes);
    const unsigned char* const end = p + bytes.size();
    while (p != end) {
        if (*p < 0x80 && !ascii.anySurrogate) {
            // Not a surrogate, so it neither completes nor starts a pair.
            if (high != 0) {
                sink = utf8::unchecked::append(high, sink);
                high = 0;
            }
            const unsigned char size = ascii.size[*p];
            std::memcpy(sink, ascii.bytes[*p], size);
            sink += size;
            ++p;
            continue;
        }
        const char32_t code = *p < 0x80 ? *p++ : nextCodePoint(p, end);
        if (code == illFormed) {
            put(replacement ^ key);
        } else if (code >= 0x10000) {
            put(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)) ^ key);
            put(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)) ^ key);
        } else {
            put(static_cast<char16_t>(code ^ key));
        }
    }
    if (high != 0) sink = utf8::unchecked::append(high, sink);
    out.resize(start + static_cast<std::size_t>(sink - begin));
}

bool isWellFormedWtf8(std::string_view bytes) {
    const unsigned char* p = bytesOf(bytes);
    const unsigned char* const end = p + bytes.size();
    bool afterHighSurrogate = false;
    while (p != end) {
        if (*p < 0x80) {
            ++p;
            afterHighSurrogate = false;
            continue;
        }
        const char32_t code = nextCodePoint(p, end);
        if (code == illFormed) return false;
        // A pair written as two 3-byte forms is not what the encoder writes.
        if (afterHighSurrogate && isLowSurrogate(code)) return false;
        afterHighSurrogate = isHighSurrogate(code);
    }
    return true;
}

namespace {

bool continuesACharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::size_t codePointCount(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) n += i == 0 || !continuesACharacter(utf8[i]);
    return n;
}

std::string_view codePointPrefix(std::string_view utf8, std::size_t count) {
    if (count == 0) return {};
    std::size_t started = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (i == 0 || !continuesACharacter(utf8[i])) {
            if (started == count) return utf8.substr(0, i);
            ++started;
        }
    }
    return utf8;
}

}  // namespace corvel
