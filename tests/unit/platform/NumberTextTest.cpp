/*
 * Checks number and text conversions both ways: numbers to short general text, text back to
 * numbers, and numbers to text laid out by a pattern. Tables pin the chosen spellings and edge
 * cases, while two sweeps over generated bit patterns compare the results with the C library's
 * printf, strtof and strtod. The sweeps start from fixed seeds, so a failing round comes back on
 * the next run. The sweeps leave out infinities and NaN, whose spellings differ from C's; the
 * tables cover those.
 */
#include "corvel/platform/NumberText.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace corvel {
namespace {

// C's "%.*G" in the C locale, which the tests run in.
std::string printed(int precision, double value) {
    // The longest text asked for has 300 digits: -1e-300 takes at most a sign, 300 digits, a point
    // and "E-300", 307 characters. snprintf cuts longer text silently, so a greater precision in
    // the tests needs a greater buffer.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*G", precision, value);
    return buffer;
}

// Bit patterns spread over every sign, exponent and mantissa, the same on every run.
template <class Bits>
Bits nextPattern(Bits& state) {
    // A linear congruential step that relies on unsigned wrap-around, so Bits must be an unsigned
    // type. For 32 bits the casts keep the low halves of both constants, which still give the full
    // period.
    state = state * static_cast<Bits>(6364136223846793005ULL) +
            static_cast<Bits>(1442695040888963407ULL);
    // The low bits of such a state repeat after few steps, the lowest simply alternates, so higher
    // bits are folded into them. Only the result is mixed; the state goes on unmixed.
    return state ^ (state >> 17);
}

// Seven digits set where the exponent form begins: 9999999 has seven and stays plain, 1e7 needs
// eight and becomes 1E+07. On the small side 0.0001 is the last plain power of ten.
TEST(NumberTextTest, FloatTextIsTheCGeneralFormWithSevenDigits) {
    const std::pair<float, std::string> cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {1.5f, "1.5"},
        {-2.25f, "-2.25"},
        {100.0f, "100"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {123456.7f, "123456.7"},
        {0.0001f, "0.0001"},
        {0.00012345678f, "0.0001234568"},
        {1e-5f, "1E-05"},
        {-1.5e-7f, "-1.5E-07"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        // Comparing text rather than values lets the -0 and NaN rows count: as numbers, -0 equals
        // 0 and NaN equals nothing.
        EXPECT_EQ(floatText(value), text);
    }
}

// 0.1 + 0.2 is 0.30000000000000004 as a double; at fifteen digits the tail rounds away and "0.3"
// is left. 9007199254740992 has sixteen digits, so it loses the last one and takes the exponent
// form.
TEST(NumberTextTest, DoubleTextIsTheCGeneralFormWithFifteenDigits) {
    const std::pair<double, std::string> cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {-1.5, "-1.5"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {9007199254740992.0, "9.00719925474099E+15"},
        {1e-5, "1E-05"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(doubleText(value), text);
    }
}

TEST(NumberTextTest, GeneralTextAgreesWithPrintfForAnyFiniteValue) {
    std::uint32_t floatState = 1;
    std::uint64_t doubleState = 1;
    for (int i = 0; i < 20000; ++i) {
        const auto f = std::bit_cast<float>(nextPattern(floatState));
        const auto d = std::bit_cast<double>(nextPattern(doubleState));
        // printf writes INF and NAN where these functions write Infinity and NaN, so only finite
        // patterns can be compared.
        if (std::isfinite(f)) {
            ASSERT_EQ(floatText(f), printed(7, f)) << i;
        }
        if (std::isfinite(d)) {
            ASSERT_EQ(doubleText(d), printed(15, d)) << i;
        }
    }
    // Long outputs too; a precision of 0 counts as 1, as in C.
    const int precisions[] = {0, 1, 2, 17, 20, 60, 300};
    // The three values cover both forms: 1/3 and 0.000123 stay plain, -1e-300 needs an exponent.
    // The double nearest 1/3 has 54 digits in full, so at 60 and 300 no trailing zeros may be
    // added.
    for (int precision : precisions) {
        SCOPED_TRACE(precision);
        EXPECT_EQ(generalText(1.0 / 3.0, precision), printed(precision, 1.0 / 3.0));
        EXPECT_EQ(generalText(-1e-300, precision), printed(precision, -1e-300));
        EXPECT_EQ(generalText(0.000123, precision), printed(precision, 0.000123));
    }
}

// One sign at most, then digits only, with blanks allowed around the number but not inside it. The
// range is not symmetric: -2147483648 is read, 2147483648 is refused.
TEST(NumberTextTest, ParsesInt32) {
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"42", 42},
        {"-17", -17},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {" \t42\r\n", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"++1", std::nullopt},
        {"1,000", std::nullopt},
        {"1 000", std::nullopt},
        {"0x10", std::nullopt},
        {"5.0", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // a full-width digit
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseInt32(text), value);
    }
}

// Infinity and NaN are read only in the spelling floatText writes. A number beyond the float range
// is refused instead of becoming infinity (1e39) or zero (1e-50).
TEST(NumberTextTest, ParsesFloatingText) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::pair<std::string, std::optional<float>> cases[] = {
        {"0.1", 0.1f},
        {" 1.5 ", 1.5f},
        {"+2", 2.0f},
        {"-3", -3.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1E+07", 1e7f},
        {"1e-05", 1e-5f},
        {"1.234568E+07", 12345680.0f},
        {"1.401298E-45", std::numeric_limits<float>::denorm_min()},
        {"3.402823E+38", 3.402823e38f},
        {"Infinity", inf},
        {"+Infinity", inf},
        {"-Infinity", -inf},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1.5f", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"0x1p3", std::nullopt},
        {"inf", std::nullopt},
        {"infinity", std::nullopt},
        {"INFINITY", std::nullopt},
        {"nan", std::nullopt},
        {"-NaN", std::nullopt},
        {"+NaN", std::nullopt},
        {"1e39", std::nullopt},
        {"1e-50", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseFloat(text), value);
    }
    // NaN does not equal itself, so it cannot stand in the table. The fallback 0 makes a refused
    // text fail here too.
    EXPECT_TRUE(std::isnan(parseFloat("NaN").value_or(0.0f)));
    EXPECT_TRUE(std::isnan(parseDouble(" NaN ").value_or(0.0)));
    // -0 equals 0 in a comparison, so the sign is asked for directly; the fallback 1 has none and
    // would fail.
    EXPECT_TRUE(std::signbit(parseFloat("-0").value_or(1.0f)));
    EXPECT_EQ(parseDouble("0.1"), 0.1);
    EXPECT_EQ(parseDouble("1e39"), 1e39);
    EXPECT_EQ(parseDouble("1e309"), std::nullopt);
}

TEST(NumberTextTest, TextReadsBackAsTheNearestValueToItsDigits) {
    std::uint32_t floatState = 7;
    std::uint64_t doubleState = 7;
    for (int i = 0; i < 20000; ++i) {
        const auto f = std::bit_cast<float>(nextPattern(floatState));
        const auto d = std::bit_cast<double>(nextPattern(doubleState));
        if (std::isfinite(f)) {
            const std::string text = floatText(f);
            // The reference is what the digits say, not f itself: seven digits do not always
            // single out one float. The largest float, for example, is written 3.402823E+38, which
            // reads back as a slightly smaller one.
            ASSERT_EQ(parseFloat(text), std::strtof(text.c_str(), nullptr)) << text;
        }
        if (std::isfinite(d)) {
            const std::string text = doubleText(d);
            ASSERT_EQ(parseDouble(text), std::strtod(text.c_str(), nullptr)) << text;
        }
    }
}

TEST(NumberTextTest, FormatsWithAPattern) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    // Digits fill the placeholders from the decimal point outwards, and surplus digits go in front
    // of the first one. For 1234567 in "#,#x##" the last two digits follow the x and the rest
    // precede it, still grouped in threes over the whole number: 1,234,5x67. A percent sign is an
    // ordinary character and does not scale: 50 gives "50 %".
    const Case cases[] = {
        // Rounding at the last decimal place, halves away from zero on both sides.
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {3.5, "0", "4"},
        {2.4999, "0", "2"},
        {0.125, "0.00", "0.13"},
        {-9.995, "0.00", "-10.00"},
        {999.995, "#,##0.00", "1,000.00"},
        // From the decimal the number was written as, a float as the float it is.
        {2.675, "0.00", "2.68"},
        {static_cast<double>(2.675f), "0.00", "2.68"},
        {static_cast<double>(1.005f), "0.00", "1.01"},
        {static_cast<double>(0.1f), "0.0000000000", "0.1000000000"},
        // No minus sign for what rounds to zero.
        {-0.0, "0", "0"},
        {-0.4, "0", "0"},
        {-0.004, "0.00", "0.00"},
        {-0.005, "0.00", "-0.01"},
        {-0.4, "#", ""},
        // Optional places.
        {2.5, "0.##", "2.5"},
        {2.0, "0.##", "2"},
        {2.999, "0.##", "3"},
        {1.0, "0.0#", "1.0"},
        {1.2, "0.0#", "1.2"},
        {1.2, "0.00", "1.20"},
        {1.234, "0.0#", "1.23"},
        {0.0, "#", ""},
        {7.0, "#", "7"},
        {0.5, "#.##", ".5"},
        {-0.25, "#.#", "-.3"},
        {1.5, "00.00", "01.50"},
        {12345.0, "00", "12345"},
        {12.5, ".00", "12.50"},
        // Grouping in threes wherever the comma stands; a comma elsewhere is a character.
        {12.0, "#,##0", "12"},
        {1234567.0, "#,##0", "1,234,567"},
        {1234567.0, "#,#", "1,234,567"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {5.0, "0,", "5,"},
        {1e21, "#,##0", "1,000,000,000,000,000,000,000"},
        {1e30, "0", "1000000000000000000000000000000"},
        // Other characters in place, the sign right before the number.
        {1234.5, "$#,##0.00", "$1,234.50"},
        {-5.0, "$#,##0.00", "$-5.00"},
        {50.0, "0 %", "50 %"},
        {-5.0, "0 %", "-5 %"},
        {0.5, "0 %", "1 %"},
        {5551234567.0, "(###) ###-####", "(555) 123-4567"},
        {5.0, "abc", "abc"},
        // Characters among the placeholders: digits flow around them, by place.
        {-123.0, "#x#", "-12x3"},
        {1234567.0, "#,#x##", "1,234,5x67"},
        {1.25, "0.#x#", "1.2x5"},
        {1.0, "0.#x#", "1x"},
        {-0.25, "x.#y", "x-.3y"},
        // Not numbers; the empty pattern.
        {std::nan(""), "0.00", "NaN"},
        {inf, "#,##0", "Infinity"},
        {-inf, "0", "-Infinity"},
        {1.5, "", "1.5"},
        {-0.0, "", "0"},
        {12345678.0, "", "1.234568E+07"},
        {static_cast<double>(0.1f), "", "0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " for " + doubleText(c.value));
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.text);
    }
    // The largest double in full: 309 digits, the first of them 1.
    const std::string largest = formatNumber(std::numeric_limits<double>::max(), "0");
    // Only the length and the first six digits are pinned; the digits after them are left open.
    EXPECT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.substr(0, 6), "179769");
}

}  // namespace
}  // namespace corvel
