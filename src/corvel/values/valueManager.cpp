#include "corvel/values/valueManager.hpp"

#include "corvel/values/ValueScript.hpp"

namespace corvel {

thread_local valueManager* valueManager::instance = nullptr;

void valueManager::awake() {
    if (!instance) instance = this;
    awaked = true;
}

void valueManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void valueManager::registerValueScript(ValueScript* vs) {
    values.emplace_back(vs);
}

ValueScript* valueManager::getFirstFittingValue(valueDefinitions::values v) const {
    for (const auto& ref : values)
        if (ValueScript* vs = ref.get(); vs && vs->valueType == v) return vs;
    return nullptr;
}

}  // namespace corvel
