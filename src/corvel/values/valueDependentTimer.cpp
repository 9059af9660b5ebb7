/*
 * Runs one endless routine that waits out any pause, fires the hook the conditions call for, and
 * then sleeps for the period.
 */
#include "corvel/values/valueDependentTimer.hpp"

#include <cmath>

#include "corvel/cards/DeckReads.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

void valueDependentTimer::start() {
    startRoutine(fireEveryPeriod());
}

bool valueDependentTimer::paused() const {
    // Without a deck there is no card to wait for.
    return onlyCountWhileGameActive && deckCardMoveDisabled();
}

Routine valueDependentTimer::fireEveryPeriod() {
    co_await nextFrame();
    while (true) {
        // Tested once a period is over, so a pause holds back the next firing frame by frame.
        if (paused()) {
            co_await nextFrame();
            continue;
        }
        if (EventScript::AreConditinsForResultMet(conditionsToTest))
            OnConditionsTrue.Invoke();
        else
            OnConditionsFalse.Invoke();
        // Read after the hook, so a value the hook changes already sets the coming wait. When no
        // value is found, the last period stays.
        if (deltaTimeCycleFromValue && valueManager::instance)
            if (const ValueScript* source =
                    valueManager::instance->getFirstFittingValue(timeCycleValue))
                deltaTimeCycle = source->value;
        const float period = deltaTimeCycle;
        co_await waitSeconds(std::isfinite(period) && period > 0 ? period : 0);
    }
}

}  // namespace corvel
