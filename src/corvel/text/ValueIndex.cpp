/*
 * Rounds a value's amount first and clamps it second, so the cast to an unsigned index only sees
 * numbers strictly inside the list.
 */
#include "corvel/text/ValueIndex.hpp"

#include <cmath>

#include "corvel/platform/Math.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {

std::optional<std::size_t> indexFromValue(const ValueScript* value, std::size_t listSize) {
    if (!value || listSize == 0) return std::nullopt;
    const double rounded = roundToEven(value->value);
    const std::size_t last = listSize - 1;
    // Negated so that NaN, which fails every comparison, is caught here as well and not cast.
    if (!(rounded > 0)) return 0;
    if (rounded >= static_cast<double>(last)) return last;
    return static_cast<std::size_t>(rounded);
}

}  // namespace corvel
