#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// A repeating timer: every period of game time it fires OnConditionsTrue or
// OnConditionsFalse by its conditions. The period may come from a value's amount; a period
// that is negative or not a finite number counts as 0, which fires once a frame.
class valueDependentTimer : public Component {
public:
    std::vector<EventScript::condition> conditionsToTest;
    float deltaTimeCycle = 1;
    bool deltaTimeCycleFromValue = false;
    valueDefinitions::values timeCycleValue = valueDefinitions::name;
    // Pauses while the deck does not let the card move.
    bool onlyCountWhileGameActive = false;
    mEvent OnConditionsTrue;
    mEvent OnConditionsFalse;

    void start() override;

    BOOST_DESCRIBE_CLASS(valueDependentTimer, (),
                         (conditionsToTest, deltaTimeCycle, deltaTimeCycleFromValue, timeCycleValue,
                          onlyCountWhileGameActive, OnConditionsTrue, OnConditionsFalse),
                         (), ())

private:
    Routine fireEveryPeriod();
    bool paused() const;
};

}  // namespace corvel
