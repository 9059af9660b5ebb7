#include "corvel/values/ValueScript.hpp"

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

void ValueScript::awake() {
    identifier = valueTypeName();
    loadValue();
}

void ValueScript::start() {
    if (valueManager::instance) {
        valueManager::instance->registerValueScript(this);
    } else {
        logWarning("Corvel warning (ValueScript): '" + valueTypeName() +
                   "' finds no value manager in the scene; it is not registered.");
    }
}

void ValueScript::onDestroy() {
    saveValue();
}

void ValueScript::limitValue() {
    // Two independent steps: with min above max both hooks fire.
    if (value < limits.min) {
        value = limits.min;
        events.OnMin.Invoke();
    }
    if (value > limits.max) {
        value = limits.max;
        events.OnMax.Invoke();
    }
}

float ValueScript::addValue(float increment) {
    if (debugValueChanges)
        logInfo("Value '" + valueTypeName() + "': " + floatText(value) + " increment by " +
                floatText(increment));
    value += increment;
    limitValue();
    if (increment >= 0)
        events.OnIncrease.Invoke();
    else
        events.OnDecrease.Invoke();
    saveValue();
    if (debugValueChanges)
        logInfo("Value '" + valueTypeName() + "' is now " + floatText(value) + " (after limiter)");
    return value;
}

float ValueScript::multiplyValue(float multiplier) {
    value *= multiplier;
    limitValue();
    // The factor decides, not the sign of the amount.
    if (multiplier >= 1)
        events.OnIncrease.Invoke();
    else
        events.OnDecrease.Invoke();
    saveValue();
    return value;
}

float ValueScript::setValue(float newValue) {
    value = newValue;
    limitValue();
    saveValue();
    return value;
}

float ValueScript::setValueRandom() {
    float drawn = world().random().Range(limits.randomMin, limits.randomMax);
    if (limits.roundToWholeNumbers) drawn = roundToEven(drawn);
    value = drawn;
    limitValue();
    saveValue();
    return value;
}

void ValueScript::newGameStart() {
    if (!keepValue) setValueRandom();
}

void ValueScript::loadValue() {
    // An entry that fails its checksum still counts as present and loads as 0.
    if (SecureKeystash::HasKey(identifier))
        value = SecureKeystash::GetFloat(identifier);
    else
        setValueRandom();
}

void ValueScript::saveValue() {
    SecureKeystash::SetFloat(identifier, value);
}

void ValueScript::saveMinMax() {
    const std::string minKey = identifier + "_min";
    const std::string maxKey = identifier + "_max";
    const float storedMin = SecureKeystash::GetFloat(minKey);
    const float storedMax = SecureKeystash::GetFloat(maxKey);
    if (!SecureKeystash::HasKey(minKey) || value < storedMin)
        SecureKeystash::SetFloat(minKey, value);
    if (value > storedMax) SecureKeystash::SetFloat(maxKey, value);
}

float ValueScript::getMinValue() {
    return SecureKeystash::GetFloat(identifier + "_min");
}

float ValueScript::getMaxValue() {
    return SecureKeystash::GetFloat(identifier + "_max");
}

}  // namespace corvel
