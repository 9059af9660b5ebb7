#pragma once

#include <cstddef>
#include <optional>

namespace corvel {

class ValueScript;

// The list element a value's amount selects: the amount rounded to the nearest whole number
// (halves to even); amounts above the list select its last element, negative ones (and NaN)
// its first. None without a value or for an empty list.
std::optional<std::size_t> indexFromValue(const ValueScript* value, std::size_t listSize);

}  // namespace corvel
