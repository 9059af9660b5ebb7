#include "corvel/platform/NumberText.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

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

}  // namespace corvel
