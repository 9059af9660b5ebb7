/*
 * Reads the input first as 8-bit text, then as UTF-16 code units, and aborts through check when a
 * conversion breaks its property.
 */
#include <string>

#include "FuzzCheck.hpp"
#include "FuzzTargets.hpp"
#include "corvel/platform/TextEncoding.hpp"

namespace corvel::fuzz {

void textEncoding(std::string_view data) {
    check(isUtf8(utf16ToUtf8(utf8ToUtf16(data))), "UTF-16 to UTF-8 gives valid UTF-8");

    const std::u16string decoded = decodeWtf8(data);
    // Compares two truths, so it also fails if ill-formed input came back unchanged.
    check((encodeWtf8(decoded) == data) == isWellFormedWtf8(data),
          "exactly well-formed WTF-8 survives decoding and encoding");
    check(!isUtf8(data) || isWellFormedWtf8(data), "every valid UTF-8 text is WTF-8");

    // The bytes as UTF-16 code units, any sequence of them.
    std::u16string units(data.size() / 2, u'\0');
    // The lower byte comes first: 41 00 gives 0041, and 00 D8 gives the surrogate D800, which
    // WTF-8 must keep even unpaired. An odd last byte is dropped.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                         static_cast<unsigned char>(data[2 * i + 1]) << 8);
    const std::string wtf8 = encodeWtf8(units);
    check(isWellFormedWtf8(wtf8), "encoded WTF-8 is well-formed");
    check(decodeWtf8(wtf8) == units, "WTF-8 keeps every sequence of code units");
    check(isUtf8(utf16ToUtf8(units)), "UTF-16 to UTF-8 gives valid UTF-8");
}

}  // namespace corvel::fuzz
