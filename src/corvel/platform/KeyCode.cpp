/*
 * Turns a key code into its input name: digits come from a table because their enumerators read
 * Alpha0 to Alpha9, other keys from the enum's description.
 */
#include "corvel/platform/KeyCode.hpp"

#include <boost/describe/enum_to_string.hpp>

namespace corvel {

std::string_view keyName(KeyCode code) {
    static constexpr std::string_view digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const int n = static_cast<int>(code);
    if (n >= static_cast<int>(KeyCode::Alpha0) && n <= static_cast<int>(KeyCode::Alpha9))
        return digits[n - static_cast<int>(KeyCode::Alpha0)];
    // None is a described enumerator, so the lookup below would return "None".
    if (code == KeyCode::None) return {};
    return boost::describe::enum_to_string(code, "");
}

}  // namespace corvel
