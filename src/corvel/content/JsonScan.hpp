/*
 * Scans JSON in one forward pass and hands each piece to a SAX handler as it is read. run() loops
 * over a stack of open containers instead of recursing: value() reads a scalar or opens a
 * container, then run() takes the commas and closing brackets up to the next value. The methods
 * share the cursor p_, which never moves back, so an object serves for one run. A false from run()
 * means that either the text or the handler refused.
 */
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvel {

// Reads JSON text into a SAX handler of nlohmann's interface, several times faster than
// nlohmann's own lexer, but only text it reads exactly as that lexer does: strict JSON without
// a byte-order mark, numbers in range and not subnormal, nesting up to maxDepth. Anything else,
// faults included, returns false at once, possibly after some events: the caller then parses
// the text again with nlohmann, whose results and messages stay the reference.
template <class Handler>
class JsonScan {
public:
    // Keeps pointers into the text and a reference to the handler, so both must outlive the scan.
    JsonScan(std::string_view text, Handler& handler, std::size_t maxDepth)
        : p_(text.data()),
          end_(text.data() + text.size()),
          handler_(handler),
          maxDepth_(maxDepth) {}

    // For {"a":[1,2]} value() opens the object and reads the key, then opens the array, then reads
    // 1. The inner loop takes the comma, value() reads 2, and the inner loop closes both brackets
    // and finds the end of the text.
    bool run() {
        skipSpace();
        for (;;) {
            bool opened = false;
            if (!value(opened)) return false;
            if (opened) continue;
            // A value is complete: separators and closing brackets up to the next value.
            for (;;) {
                skipSpace();
                // With no container open the root is complete and only the end may follow, so "1
                // 2" is refused.
                if (inObject_.empty()) return p_ == end_;
                if (p_ == end_) return false;
                const char c = *p_++;
                // Copied out, because the entry is popped before the end event is chosen.
                const bool inObject = inObject_.back();
                if (c == ',') {
                    skipSpace();
                    // In an array the next step is value(), which refuses a closing bracket; here
                    // a key is required. So a trailing comma fails in both.
                    if (inObject && !keyAndColon()) return false;
                    break;
                }
                if (c != (inObject ? '}' : ']')) return false;
                inObject_.pop_back();
                if (!(inObject ? handler_.end_object() : handler_.end_array())) return false;
            }
        }
    }

private:
    // An unknown size, as nlohmann passes it.
    static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\t' || *p_ == '\r')) ++p_;
    }

    // A scalar, or the opening of a container; `opened` tells one left open for its members.
    bool value(bool& opened) {
        if (p_ == end_) return false;
        const char c = *p_;
        if (c == '{' || c == '[') {
            // Counts the container about to open, before its start event: with maxDepth 1000 the
            // 1001st level is refused, even if empty.
            if (inObject_.size() + 1 > maxDepth_) return false;
            ++p_;
            const bool object = c == '{';
            if (!(object ? handler_.start_object(kUnknownSize)
                         : handler_.start_array(kUnknownSize)))
                return false;
            skipSpace();
            // An empty container is closed at once and never enters the stack; `opened` stays
            // false, so run() treats it as a complete value.
            if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                ++p_;
                return object ? handler_.end_object() : handler_.end_array();
            }
            inObject_.push_back(object);
            opened = true;
            return !object || keyAndColon();
        }
        if (c == '"') {
            ++p_;
            return string(buffer_) && handler_.string(buffer_);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        if (literal("true")) return handler_.boolean(true);
        if (literal("false")) return handler_.boolean(false);
        if (literal("null")) return handler_.null();
        return false;
    }

    // Does not look at what follows the word: in "truex" it takes "true", and run() then refuses
    // the x. The length test keeps memcmp inside the text.
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    // Expects leading space already skipped and leaves p_ at the member's value. The key event
    // goes out before the colon is checked.
    bool keyAndColon() {
        if (p_ == end_ || *p_ != '"') return false;
        ++p_;
        if (!string(buffer_) || !handler_.key(buffer_)) return false;
        skipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        skipSpace();
        return true;
    }

    // The rest of a string after its opening quote.
    bool string(std::string& out) {
        out.clear();
        // Start of the bytes not yet copied. Plain text is appended in one piece at the closing
        // quote or at an escape, after which the run starts anew.
        const char* run = p_;
        for (;;) {
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c == '\\') {
                out.append(run, p_);
                ++p_;
                if (!escape(out)) return false;
                run = p_;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++p_;
            } else if (!utf8Sequence(c)) {
                return false;
            }
        }
    }

    // One well-formed UTF-8 sequence, by the table nlohmann checks against.
    bool utf8Sequence(unsigned char lead) {
        std::size_t tail = 0;
        // Bounds of the second byte only. The narrower ones below rule out overlong forms (after
        // E0 and F0), surrogates (after ED) and code points above U+10FFFF (after F4).
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            tail = 1;
        } else if (lead == 0xE0) {
            tail = 2;
            low = 0xA0;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            tail = 2;
        } else if (lead == 0xED) {
            tail = 2;
            high = 0x9F;
        } else if (lead == 0xF0) {
            tail = 3;
            low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            tail = 3;
        } else if (lead == 0xF4) {
            tail = 3;
            high = 0x8F;
        } else {
            return false;
        }
        // p_ is still on the lead byte, so tail + 1 bytes are needed: a three-byte sequence with
        // two bytes left is refused.
        if (static_cast<std::size_t>(end_ - p_) <= tail) return false;
        for (std::size_t i = 1; i <= tail; ++i) {
            const auto c = static_cast<unsigned char>(p_[i]);
            if (c < low || c > high) return false;
            low = 0x80;
            high = 0xBF;
        }
        p_ += tail + 1;
        return true;
    }

    bool escape(std::string& out) {
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                return codePoint(out);
            default:
                return false;
        }
    }

    bool hex4(std::uint32_t& value) {
        if (end_ - p_ < 4) return false;
        const auto [last, ec] = std::from_chars(p_, p_ + 4, value, 16);
        // from_chars stops without an error at the first character that is no hex digit, as in
        // 00G1; the end pointer shows whether all four were read.
        if (ec != std::errc() || last != p_ + 4) return false;
        p_ += 4;
        return true;
    }

    // After "\u": one code point, a surrogate pair written as two escapes.
    bool codePoint(std::string& out) {
        std::uint32_t cp = 0;
        // A low surrogate is valid only after a high one, which the next branch handles.
        if (!hex4(cp) || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // U+00E9 becomes C3 A9: the upper bits go in the lead byte, the lower six in the tail.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool digits() {
        if (p_ == end_ || !isDigit(*p_)) return false;
        while (p_ != end_ && isDigit(*p_)) ++p_;
        return true;
    }

    // As nlohmann: an integer without a sign is unsigned, with one signed, and either falls
    // back to a double when it does not fit.
    bool number() {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        // A leading zero stands alone: in "01" the 1 is left over and run() refuses it.
        if (p_ != end_ && *p_ == '0')
            ++p_;
        else if (!digits())
            return false;
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!digits()) return false;
            integer = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return false;
            integer = false;
        }
        // 18446744073709551615 still fits the unsigned type; one more fails there and is read as a
        // double below.
        if (integer) {
            if (negative) {
                std::int64_t value = 0;
                if (std::from_chars(start, p_, value).ec == std::errc())
                    return handler_.number_integer(value);
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(start, p_, value).ec == std::errc())
                    return handler_.number_unsigned(value);
            }
        }
        double value = 0;
        // Refuses 1e400 as out of range and 1e-310 as subnormal. Zero needs its own test because
        // isnormal(0) is false.
        if (std::from_chars(start, p_, value).ec != std::errc() || !std::isfinite(value) ||
            (value != 0 && !std::isnormal(value)))
            return false;
        return handler_.number_float(value, noText_);
    }

    const char* p_;
    const char* end_;
    Handler& handler_;
    const std::size_t maxDepth_;
    std::vector<bool> inObject_;  // the open containers, innermost last
    // Shared by strings and keys. The handler may move the text out, since string() clears the
    // buffer before filling it.
    std::string buffer_;
    // Passed where nlohmann gives a float's source text, so a handler can not rely on that
    // argument.
    const std::string noText_;
};

}  // namespace corvel
