#include "corvel/cards/conditionalActionList.hpp"

#include <cstddef>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void conditionalActionList::start() {
    TranslatableContent::start();
    if (CardStack* deck = CardStack::instance) {
        // The subscription goes with this list, so the deck never calls into a freed one.
        deckSubscription_ = deck->OnCardDestroy.subscribe([this] { OnCardDestroy(); });
    }
    startRoutine(checkEveryFrame());
}

Routine conditionalActionList::checkEveryFrame() {
    // One frame late, so values registered in the start frame are there to be tested.
    co_await nextFrame();
    initializeEntries();
    for (;;) {
        if (testTiming == E_InvokeTimingTypes::cyclic) ExecuteCheck();
        co_await nextFrame();
    }
}

void conditionalActionList::initializeEntries() {
    initialized_ = true;
    for (C_ValueContentToAction& entry : actionList) {
        const bool holds = entry.elementCondition.AreConditionsMet();
        entry.evaluationResult = holds;
        entry.lastEvaluationResult = holds;
    }
}

void conditionalActionList::OnCardDestroy() {
    if (testTiming == E_InvokeTimingTypes::onCardDestroy) ExecuteCheck();
}

void conditionalActionList::ExecuteCheck() {
    if (checking_) {
        // An entry's hook asked for a check of this list: testing again from inside would act
        // again and again on the same state.
        logWarning("Corvel warning (conditionalActionList): '" + gameObject().path() +
                   "' was asked for a check while checking; the request is ignored.");
        return;
    }
    if (!preConditions.AreConditionsMet()) return;
    // A check before the first frame's initialisation (a card leaving in the start frame, a
    // hook) compares with the state as it is now, as the initialisation would, so a
    // condition that already holds is no change of state.
    if (!initialized_) initializeEntries();
    checking_ = true;
    // By index: an entry's hook may run anything, and the list is read again at each step.
    for (std::size_t i = 0; i < actionList.size(); ++i) {
        C_ValueContentToAction& entry = actionList[i];
        entry.evaluationResult = entry.elementCondition.AreConditionsMet();
        const bool acts =
            entry.evaluationResult &&
            (executionBehavior == E_ExectionBehaviorTypes::always || !entry.lastEvaluationResult);
        if (acts) {
            entry.changes.ExecuteEffect();
            if (i >= actionList.size()) break;
            actionList[i]._event.Invoke();
            if (i >= actionList.size()) break;
        }
        actionList[i].lastEvaluationResult = actionList[i].evaluationResult;
    }
    checking_ = false;
}

std::vector<std::string> conditionalActionList::getTranslatableTerms() {
    std::vector<std::string> terms;
    for (const C_ValueContentToAction& entry : actionList)
        for (std::string& term : entry.changes.GetTranslatableContent())
            terms.push_back(std::move(term));
    return terms;
}

}  // namespace corvel
