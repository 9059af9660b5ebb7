/*
 * Runs the component's configured changes through their ExecuteEffect on each call.
 */
#include "corvel/cards/ResultCheat.hpp"

namespace corvel {

void ResultCheat::addCheats() {
    changes.ExecuteEffect();
}

}  // namespace corvel
