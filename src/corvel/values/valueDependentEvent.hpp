#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"

namespace corvel {

// Fires OnConditionsTrue or OnConditionsFalse as a set of conditions changes: automatic ones
// once a frame after start and then at every change of the result, manual ones on request.
class valueDependentEvent : public Component {
public:
    enum E_EventExecutionType { automatic = 0, manual = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_EventExecutionType, automatic, manual)

    E_EventExecutionType triggerType = automatic;
    std::vector<EventScript::condition> conditionsToTest;
    mEvent OnConditionsTrue;
    mEvent OnConditionsFalse;
    bool lastResult = false;

    // Evaluates and fires the hook of the result, changed or not.
    void ExecuteConditionCheck();

    void start() override;

    BOOST_DESCRIBE_CLASS(valueDependentEvent, (),
                         (triggerType, conditionsToTest, OnConditionsTrue, OnConditionsFalse,
                          lastResult, ExecuteConditionCheck),
                         (), ())

private:
    Routine testEveryFrame();
    // In initialising mode the hook fires whether or not the result changed.
    void test(bool initialising);
};

}  // namespace corvel
