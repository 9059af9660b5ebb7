#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/ConditionsAndEffects.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Routine.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

// Results and hooks that fire outside a card when conditions hold: tested between two cards,
// every frame, or on request. Each entry keeps its last two test results so it can act only
// when its conditions have just become true.
class conditionalActionList : public TranslatableContent {
public:
    enum class E_InvokeTimingTypes { onCardDestroy = 0, cyclic = 1, manual = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(E_InvokeTimingTypes, onCardDestroy, cyclic, manual)

    enum class E_ExectionBehaviorTypes { always = 0, onStateChange = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ExectionBehaviorTypes, always, onStateChange)

    struct C_ValueContentToAction {
        ConditionsAndEffects::C_Conditions elementCondition;
        ConditionsAndEffects::C_Changes changes;
        mEvent _event;
        // The latest test and the one before it.
        bool evaluationResult = false;
        bool lastEvaluationResult = false;

        BOOST_DESCRIBE_CLASS(C_ValueContentToAction, (),
                             (elementCondition, changes, _event, evaluationResult,
                              lastEvaluationResult),
                             (), ())
    };

    // All must hold for the entries to be tested at all.
    ConditionsAndEffects::C_Conditions preConditions;
    E_InvokeTimingTypes testTiming = E_InvokeTimingTypes::onCardDestroy;
    E_ExectionBehaviorTypes executionBehavior = E_ExectionBehaviorTypes::always;
    std::vector<C_ValueContentToAction> actionList;
    // Not read: the list joins the scene's deck.
    Ref<CardStack> cardStack;

    // Tests the entries now, whatever testTiming says.
    void ExecuteCheck();
    // Run by the deck before the card on show is destroyed.
    void OnCardDestroy();
    // The changes' texts of every entry, in list order.
    std::vector<std::string> getTranslatableTerms() override;

    bool initialized() const { return initialized_; }

    void start() override;

    BOOST_DESCRIBE_CLASS(conditionalActionList, (TranslatableContent),
                         (preConditions, testTiming, executionBehavior, actionList, cardStack,
                          ExecuteCheck, OnCardDestroy),
                         (), ())

private:
    Routine checkEveryFrame();
    // Both results of every entry become its condition as it is now.
    void initializeEntries();

    bool initialized_ = false;
    bool checking_ = false;
    Subscription deckSubscription_;
};

}  // namespace corvel
