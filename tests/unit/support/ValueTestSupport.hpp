#pragma once

// Small scene pieces the value, card and text tests share.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel::testsupport {

// A value on a new object under `parent`. The amount is set after the component has loaded
// its stored amount at creation, so it is the amount the test means.
inline ValueScript& addValueUnder(World& world, SceneObject* parent, const std::string& name,
                                  valueDefinitions::values type, float amount,
                                  const std::function<void(ValueScript&)>& configure = {}) {
    auto object = std::make_unique<SceneObject>(name);
    auto& vs = object->AddComponent<ValueScript>();
    vs.valueType = type;
    if (configure) configure(vs);
    world.adopt(std::move(object), parent);
    vs.value = amount;
    return vs;
}

// A standard condition: the first value of the type lies within [min, max].
inline EventScript::condition between(valueDefinitions::values value, float min, float max) {
    EventScript::condition c;
    c.value = value;
    c.valueMin = min;
    c.valueMax = max;
    return c;
}

// A condition comparing the amounts of the first values of two types.
inline EventScript::condition compare(valueDefinitions::values left,
                                      EventScript::E_ConditionCompareType cmp,
                                      valueDefinitions::values right) {
    EventScript::condition c;
    c.type = EventScript::E_ConditionType::compareValues;
    c.value = left;
    c.compareType = cmp;
    c.rValue = right;
    return c;
}

// A condition of the type on the values of one type, its other fields as they come.
inline EventScript::condition ofType(EventScript::E_ConditionType type,
                                     valueDefinitions::values value) {
    EventScript::condition c;
    c.type = type;
    c.value = value;
    return c;
}

// A change that adds the amount to every value of the type.
inline EventScript::resultModifier addTo(valueDefinitions::values value, float amount) {
    EventScript::resultModifier rm;
    rm.modifier = value;
    rm.valueAdd = amount;
    return rm;
}

// The texts of the lines at one level, in order.
inline std::vector<std::string> linesAt(const std::vector<LogLine>& log, LogLevel level) {
    std::vector<std::string> out;
    for (const LogLine& line : log)
        if (line.level == level) out.push_back(line.text);
    return out;
}

}  // namespace corvel::testsupport
