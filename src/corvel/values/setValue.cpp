#include "corvel/values/setValue.hpp"

#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void setValue::setValues() {
    logWarning("(" + gameObject().name +
               "):'setValues()' is obsolete. Please use 'ChangeValues()' of the script "
               "'changeValue' instead. 'setValues()' will be removed in future releases.");
    // By index: a value's hook may edit this list through its own hooks.
    for (std::size_t i = 0; i < valuesToChange.size(); ++i) {
        EventScript::resultModifier change;
        change.modificationType = EventScript::E_ModificationType::set;
        change.modifier = valuesToChange[i].modifier;
        change.valueSet = valuesToChange[i].valueAdd;
        EventScript::executeValueChange(change);
    }
}

}  // namespace corvel
