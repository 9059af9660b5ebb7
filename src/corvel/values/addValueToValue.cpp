#include "corvel/values/addValueToValue.hpp"

#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

void addValueToValue::addValues() {
    valueManager* manager = valueManager::instance;
    if (!manager) return;
    for (const auto& entry : valuesToChange) {
        // Without the added value there is no amount to add; a change by 0 would still fire
        // the changed value's hooks, so the entry is left out.
        const ValueScript* source = manager->getFirstFittingValue(entry.rArgument);
        if (!source) {
            logWarning("Missing value type: " + std::string(valueName(entry.rArgument)));
            continue;
        }
        manager->changeValue(entry.lArgument, source->value * entry.multiplier);
    }
}

}  // namespace corvel
