#include "corvel/values/addValue.hpp"

#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void addValue::addValues() {
    logWarning("(" + gameObject().name +
               "):'addValues()' is obsolete. Please use 'ChangeValues()' of the script "
               "'changeValue' instead. 'addValues()' will be removed in future releases.");
    // By index: a value's hook may edit this list through its own hooks.
    for (std::size_t i = 0; i < valuesToChange.size(); ++i)
        EventScript::executeValueChange(EventScript::resultModifier(valuesToChange[i]));
}

}  // namespace corvel
