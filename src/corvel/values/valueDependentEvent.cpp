/*
 * Evaluates the conditions and fires the matching hook, with lastResult carrying the previous
 * answer from one test to the next.
 */
#include "corvel/values/valueDependentEvent.hpp"

namespace corvel {

void valueDependentEvent::start() {
    if (triggerType == automatic) startRoutine(testEveryFrame());
}

Routine valueDependentEvent::testEveryFrame() {
    co_await nextFrame();
    test(true);
    // The first pass follows the initialising test without a wait, so it fires only if the result
    // has changed since.
    while (true) {
        test(false);
        co_await nextFrame();
    }
}

void valueDependentEvent::ExecuteConditionCheck() {
    test(true);
}

void valueDependentEvent::test(bool initialising) {
    const bool result = EventScript::AreConditinsForResultMet(conditionsToTest);
    if (result != lastResult || initialising) {
        if (result)
            OnConditionsTrue.Invoke();
        else
            OnConditionsFalse.Invoke();
    }
    lastResult = result;
}

}  // namespace corvel
