/*
 * Answers from the thread's current manager instance, treating a null instance as false.
 */
#include "corvel/flow/GameStateReads.hpp"

#include "corvel/flow/GameStateManager.hpp"

namespace corvel {

bool gameStateNotActive() {
    const GameStateManager* state = GameStateManager::instance;
    return state && state->gamestate != GameStateManager::gameActive;
}

}  // namespace corvel
