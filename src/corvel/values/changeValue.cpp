#include "corvel/values/changeValue.hpp"

namespace corvel {

void changeValue::ChangeValues() {
    // By index: a value's hook may edit this list through its own hooks.
    for (std::size_t i = 0; i < valuesToChange.size(); ++i)
        EventScript::executeValueChange(EventScript::resultModifier(valuesToChange[i]));
}

}  // namespace corvel
