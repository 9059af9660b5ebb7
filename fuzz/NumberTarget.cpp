/*
 * Splits the input at the first newline into a number text and a format pattern, then parses the
 * text as an int32, a float and a double in turn. Each parse that succeeds is checked, and its
 * value is passed on to the number writers. The pattern is finally run over a fixed list of
 * doubles, so it is exercised even when the text is no number.
 */
#include <cmath>
#include <optional>

#include "FuzzCheck.hpp"
#include "FuzzTargets.hpp"
#include "corvel/platform/NumberText.hpp"

namespace corvel::fuzz {

namespace {

// Whether the text spells an infinity or not-a-number, the only texts that parse to them.
bool namesNonFinite(std::string_view text) {
    return text.find("Infinity") != std::string_view::npos ||
           text.find("NaN") != std::string_view::npos;
}

void writeAll(double value, std::string_view pattern) {
    formatNumber(value, pattern);
    // The length of the pattern doubles as the second argument, so the input varies it without a
    // field of its own.
    generalText(value, static_cast<int>(pattern.size()));
    floatText(static_cast<float>(value));
    doubleText(value);
}

}  // namespace

void numberText(std::string_view data) {
    const std::size_t br = data.find('\n');
    const std::string_view text = data.substr(0, br);
    const std::string_view pattern = br == std::string_view::npos ? "" : data.substr(br + 1);

    if (const std::optional<std::int32_t> i = parseInt32(text)) {
        // Compares an optional with a number, so a written text that fails to parse fails the
        // check too.
        check(parseInt32(int32Text(*i)) == i, "an int32 reads back as written");
        writeAll(*i, pattern);
    }
    if (const std::optional<float> f = parseFloat(text)) {
        check(std::isfinite(*f) || namesNonFinite(text), "a float in range parses finite");
        writeAll(*f, pattern);
    }
    if (const std::optional<double> d = parseDouble(text)) {
        check(std::isfinite(*d) || namesNonFinite(text), "a double in range parses finite");
        writeAll(*d, pattern);
    }
    // The pattern on numbers of every kind, whatever the text was.
    for (const double value : {0.0, -0.0, 0.5, -2.675, 1234567.891, 1e21, -1e-7, 5e-324})
        formatNumber(value, pattern);
}

}  // namespace corvel::fuzz
