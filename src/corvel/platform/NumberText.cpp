#include "corvel/platform/NumberText.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace corvel {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The whole text as one T, or nothing. from_chars takes no white space and no '+'.
template <class T, class... Format>
std::optional<T> parseWhole(std::string_view text, Format... format) {
    T value{};
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, format...);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <class T>
std::optional<T> parseFloating(std::string_view text) {
    text = trimmed(text);
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    std::optional<T> magnitude;
    if (text == "Infinity") {
        magnitude = std::numeric_limits<T>::infinity();
    } else if (!text.empty() && (isDigit(text.front()) || text.front() == '.')) {
        // The first-character check keeps from_chars' own "inf" and "nan" spellings out.
        magnitude = parseWhole<T>(text, std::chars_format::general);
    }
    if (!magnitude) return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

// The shortest decimal digits that read back as the value: a nonnegative finite value is
// 0.d1d2... scaled so that d1 stands at the place 10^exponent.
struct DecimalDigits {
    std::string digits;  // "0" for zero, otherwise no leading zero
    int exponent = 0;
};

DecimalDigits shortestDigits(double magnitude) {
    char buffer[64];
    std::to_chars_result written;
    // A value that is exactly a float is read as that float, which is how it was written.
    if (magnitude <= std::numeric_limits<float>::max() &&
        static_cast<double>(static_cast<float>(magnitude)) == magnitude) {
        written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(magnitude),
                                std::chars_format::scientific);
    } else {
        written =
            std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    }
    const std::string_view text(buffer, written.ptr);
    const auto e = text.find('e');
    DecimalDigits out;
    for (const char c : text.substr(0, e))
        if (c != '.') out.digits += c;
    std::string_view exponent = text.substr(e + 1);
    const bool negative = exponent.front() == '-';
    exponent.remove_prefix(1);  // to_chars always writes the exponent's sign
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), out.exponent);
    if (negative) out.exponent = -out.exponent;
    return out;
}

// The value times 10^places, rounded half away from zero: digits without leading zeros, ""
// for zero.
std::string scaledDigits(const DecimalDigits& d, int places) {
    const long long kept = static_cast<long long>(d.exponent) + places + 1;
    const auto size = static_cast<long long>(d.digits.size());
    std::string n;
    if (kept <= 0) {
        // Only the first digit can reach half of the last place.
        if (kept == 0 && d.digits.front() >= '5') n = "1";
    } else if (kept >= size) {
        n = d.digits + std::string(static_cast<std::size_t>(kept - size), '0');
    } else {
        n = d.digits.substr(0, static_cast<std::size_t>(kept));
        if (d.digits[static_cast<std::size_t>(kept)] >= '5') {
            std::size_t i = n.size();
            while (i > 0 && n[i - 1] == '9') n[--i] = '0';
            if (i == 0)
                n.insert(n.begin(), '1');
            else
                ++n[i - 1];
        }
    }
    n.erase(0, std::min(n.find_first_not_of('0'), n.size()));
    return n;
}

// Number patterns: the pattern read once, the digits it shows made, then written into it.

bool isPlaceholder(char c) {
    return c == '0' || c == '#';
}

std::size_t countPlaceholders(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isPlaceholder));
}

// The placeholders from the first '0' on: the integer places always shown.
std::size_t placesFromFirstZero(std::string_view text) {
    const std::size_t zero = text.find('0');
    return zero == std::string_view::npos ? 0 : countPlaceholders(text.substr(zero));
}

// The placeholders up to the last '0': the decimal places always shown.
std::size_t placesToLastZero(std::string_view text) {
    const std::size_t zero = text.find_last_of('0');
    return zero == std::string_view::npos ? 0 : countPlaceholders(text.substr(0, zero + 1));
}

// What a pattern asks for; its parts view the pattern's text.
struct NumberPattern {
    std::string_view intPart;   // before the first '.', or the whole pattern
    std::string_view fracPart;  // after it
    bool hasPoint = false;
    std::size_t intPlaces = 0;
    std::size_t fracPlaces = 0;  // the value is rounded to the last of these
    std::size_t minInt = 0;
    std::size_t minFrac = 0;
    std::size_t firstInt = std::string_view::npos;  // the first and last integer placeholders
    std::size_t lastInt = std::string_view::npos;
    bool grouping = false;

    // A comma between two integer placeholders asks for grouping and is not copied.
    bool isGroupingComma(std::size_t i) const {
        return intPart[i] == ',' && firstInt != std::string_view::npos && i > firstInt &&
               i < lastInt;
    }
};

NumberPattern readPattern(std::string_view pattern) {
    NumberPattern p;
    const std::size_t dot = pattern.find('.');
    p.hasPoint = dot != std::string_view::npos;
    p.intPart = pattern.substr(0, dot);
    if (p.hasPoint) p.fracPart = pattern.substr(dot + 1);
    p.intPlaces = countPlaceholders(p.intPart);
    p.fracPlaces = countPlaceholders(p.fracPart);
    p.minInt = placesFromFirstZero(p.intPart);
    p.minFrac = placesToLastZero(p.fracPart);
    p.firstInt = p.intPart.find_first_of("0#");
    p.lastInt = p.intPart.find_last_of("0#");
    for (std::size_t i = 0; i < p.intPart.size(); ++i)
        p.grouping = p.grouping || p.isGroupingComma(i);
    return p;
}

// The digits a pattern shows for a value.
struct PatternDigits {
    bool negative = false;   // a negative value with a nonzero digit shown
    std::string intDigits;   // no leading zeros beyond the pattern's minimum
    std::string fracDigits;  // no trailing zeros beyond the pattern's minimum
};

PatternDigits makeDigits(double value, const NumberPattern& p) {
    const std::string scaled =
        scaledDigits(shortestDigits(std::fabs(value)), static_cast<int>(p.fracPlaces));
    PatternDigits d;
    d.negative = std::signbit(value) && !scaled.empty();
    if (scaled.size() > p.fracPlaces) {
        d.intDigits = scaled.substr(0, scaled.size() - p.fracPlaces);
        d.fracDigits = scaled.substr(scaled.size() - p.fracPlaces);
    } else {
        d.fracDigits = std::string(p.fracPlaces - scaled.size(), '0') + scaled;
    }
    while (d.fracDigits.size() > p.minFrac && d.fracDigits.back() == '0') d.fracDigits.pop_back();
    if (d.intDigits.size() < p.minInt) d.intDigits.insert(0, p.minInt - d.intDigits.size(), '0');
    return d;
}

// Writes the digits in the places of the pattern's placeholders and copies its other
// characters; the sign goes right before the first digit or point written.
class PatternWriter {
public:
    PatternWriter(const NumberPattern& pattern, PatternDigits digits)
        : p_(pattern), d_(std::move(digits)), signPending_(d_.negative) {}

    // Once: the text is moved out.
    std::string write() && {
        writeIntegerPart();
        if (p_.hasPoint) writeDecimalPart();
        return std::move(out_);
    }

private:
    void startNumber() {
        if (signPending_) out_ += '-';
        signPending_ = false;
    }
    // Integer digits by place, counted from the units (0).
    void writeDigit(std::size_t place) {
        startNumber();
        out_ += d_.intDigits[d_.intDigits.size() - 1 - place];
        if (p_.grouping && place > 0 && place % 3 == 0) out_ += ',';
    }
    void writeDigitsFrom(std::size_t place) {
        for (std::size_t p = d_.intDigits.size(); p > place; --p) writeDigit(p - 1);
    }
    void writeIntegerPart() {
        std::size_t seen = 0;  // placeholders before this character
        for (std::size_t i = 0; i < p_.intPart.size(); ++i) {
            if (isPlaceholder(p_.intPart[i])) {
                const std::size_t place = p_.intPlaces - 1 - seen;
                // The first placeholder also takes the digits the pattern has no place for.
                if (seen == 0)
                    writeDigitsFrom(place);
                else if (place < d_.intDigits.size())
                    writeDigit(place);
                ++seen;
            } else if (!p_.isGroupingComma(i)) {
                out_ += p_.intPart[i];
            }
        }
    }
    void writeDecimalPart() {
        // Without integer placeholders the integer digits stand right before the point.
        if (p_.intPlaces == 0) writeDigitsFrom(0);
        if (!d_.fracDigits.empty()) {
            startNumber();
            out_ += '.';
        }
        std::size_t next = 0;
        for (const char c : p_.fracPart) {
            if (!isPlaceholder(c)) {
                out_ += c;
                continue;
            }
            if (next < d_.fracDigits.size()) out_ += d_.fracDigits[next];
            ++next;
        }
    }

    const NumberPattern& p_;
    PatternDigits d_;
    bool signPending_;
    std::string out_;
};

}  // namespace

std::string int32Text(std::int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string generalText(double value, int significantDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const int digits = std::max(significantDigits, 1);
    // Besides the digits: a sign, the point, and "0.0000" or "E+308" at most.
    char small[64];
    std::string large;
    char* first = small;
    char* last = small + sizeof small;
    if (digits + 16 > static_cast<int>(sizeof small)) {
        large.resize(static_cast<std::size_t>(digits) + 16);
        first = large.data();
        last = first + large.size();
    }
    const auto result = std::to_chars(first, last, value, std::chars_format::general, digits);
    std::string text(first, result.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::string floatText(float value) {
    return generalText(value, 7);
}

std::string doubleText(double value) {
    return generalText(value, 15);
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    return parseWhole<std::int32_t>(text);
}

std::optional<float> parseFloat(std::string_view text) {
    return parseFloating<float>(text);
}

std::optional<double> parseDouble(std::string_view text) {
    return parseFloating<double>(text);
}

std::string formatNumber(double value, std::string_view pattern) {
    if (!std::isfinite(value)) return generalText(value, 7);
    if (pattern.empty()) return value == 0 ? "0" : generalText(value, 7);
    const NumberPattern read = readPattern(pattern);
    return PatternWriter(read, makeDigits(value, read)).write();
}

}  // namespace corvel
