#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

// The default text forms of numbers, the same in every C locale.

// Optional minus and decimal digits, no grouping.
std::string int32Text(std::int32_t value);
// C's "%.*G": at most `significantDigits` significant digits (below 1 counts as 1), trailing
// zeros dropped, the exponent form ("1.5E+07", "1E-05") when the decimal exponent is below -4
// or at least `significantDigits`. Not-a-number is "NaN" whatever its sign, the infinities
// "Infinity" and "-Infinity".
std::string generalText(double value, int significantDigits);
// generalText with 7 digits: a float written and read back is rounded to 7 digits.
std::string floatText(float value);
// generalText with 15 digits.
std::string doubleText(double value);

// A number written with a pattern:
// - `0` a digit always shown, `#` a digit shown only when significant; the integer digits are
//   aligned on the last integer placeholder and the first one takes any further digits, so
//   "#" for 0 gives "" and "#.##" for 0.5 gives ".5": a pattern that must show a zero needs
//   a `0` in the units place. In the decimals, every place up to the last `0` is shown.
// - `.` the decimal point (the first one), shown only when a decimal digit follows it.
// - `,` between two integer placeholders: digit grouping in threes, wherever it stands.
// - Any other character, `%` included (no scaling), is copied as written, in place.
// The value is rounded to the pattern's last decimal place, halves away from zero, from its
// shortest decimal form (of the float it is, when it is exactly a float), so 2.675f with
// "0.00" gives "2.68". A minus sign goes right before the number's first digit or point
// ("$-5.00", "-5 %"), and only when a nonzero digit is shown: never "-0". NaN and the
// infinities give "NaN", "Infinity" and "-Infinity" whatever the pattern. An empty pattern
// gives generalText with 7 digits (a float's default form), a negative zero as "0".
std::string formatNumber(double value, std::string_view pattern);

// The parsers take what the writers above give and a little more: surrounding ASCII white
// space and a leading '+'. A number is digits with an optional '.' (".5" and "5." too) and an
// optional exponent ('e' or 'E', optional sign, digits); "NaN" (unsigned), "Infinity",
// "+Infinity" and "-Infinity" are taken as written, case-sensitively. Nothing else parses:
// empty text, grouping, a decimal comma, hex, other spellings of infinity, trailing
// characters, and a value the type cannot hold (outside the int32 range; of a magnitude that
// rounds to infinity, or a nonzero one that rounds to zero, in the floating type).
std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);

}  // namespace corvel
