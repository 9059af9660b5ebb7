/*
 * Hands both the hook's call and the request for translatable terms on to `effect`.
 */
#include "corvel/presentation/MakeChanges.hpp"

namespace corvel {

void MakeChanges::ExecuteEffect() {
    effect.ExecuteEffect();
}

std::vector<std::string> MakeChanges::getTranslatableTerms() {
    return effect.GetTranslatableContent();
}

}  // namespace corvel
