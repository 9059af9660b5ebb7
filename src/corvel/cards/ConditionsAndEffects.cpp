/*
 * Passes condition tests and result changes on to EventScript, so that records kept outside a card
 * follow the same rules as a card's answers; the two static methods only forward to the record
 * handed in.
 */
#include "corvel/cards/ConditionsAndEffects.hpp"

namespace corvel {

bool ConditionsAndEffects::C_Conditions::AreConditionsMet() const {
    return EventScript::AreConditinsForResultMet(conditions);
}

void ConditionsAndEffects::C_Changes::ExecuteEffect() {
    EventScript::ComputeResultTypeDependant(result, false);
}

std::vector<std::string> ConditionsAndEffects::C_Changes::GetTranslatableContent() const {
    return result.GetTranslatableContent();
}

bool ConditionsAndEffects::AreConditionsMet(const C_Conditions& conditions) {
    return conditions.AreConditionsMet();
}

void ConditionsAndEffects::ComputeEffects(C_Changes& changes) {
    changes.ExecuteEffect();
}

}  // namespace corvel
