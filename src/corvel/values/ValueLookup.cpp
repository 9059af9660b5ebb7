/*
 * Asks the value manager at every call and keeps no pointer, so a value that appears late or goes
 * away is noticed by the next lookup. A missing manager counts as a missing value.
 */
#include "corvel/values/ValueLookup.hpp"

#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

ValueScript* ValueLookup::find(valueDefinitions::values type) {
    ValueScript* value =
        valueManager::instance ? valueManager::instance->getFirstFittingValue(type) : nullptr;
    if (value) {
        reported_ = false;
    } else if (!reported_) {
        reported_ = true;
        logError("The value '" + std::string(valueName(type)) +
                 "' couldn't be found int the manager.");
    }
    return value;
}

}  // namespace corvel
