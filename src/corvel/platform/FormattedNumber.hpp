#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "corvel/platform/NumberText.hpp"

namespace corvel {

// A number's text by a pattern (formatNumber), kept: texts refreshed every frame are formatted
// again only when their number or pattern changed.
class FormattedNumber {
public:
    const std::string& text(double value, std::string_view pattern) {
        // By bits, so that -0 and 0, which may read differently, are told apart.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        if (!formatted_ || bits != bits_ || pattern != pattern_) {
            text_ = formatNumber(value, pattern);
            pattern_.assign(pattern);
            bits_ = bits;
            formatted_ = true;
        }
        return text_;
    }

private:
    bool formatted_ = false;
    std::uint64_t bits_ = 0;
    std::string pattern_;
    std::string text_;
};

}  // namespace corvel
