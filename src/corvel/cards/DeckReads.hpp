#pragma once

#include <functional>

#include "corvel/platform/OwnedListeners.hpp"

namespace corvel {

class SceneObject;

// What the layers below the cards read of the scene's deck and ask of it: the timers wait for
// a card, the placeholders preview the card on show, the quest book and the dictionary input
// follow the cards going, the game state resets the deck at game over.

bool sceneHasDeck();
// Whether the scene's deck holds its card still; false without a deck.
bool deckCardMoveDisabled();
// The card on show; none without a deck or a card.
SceneObject* deckSpawnedCard();
// A place in the deck's OnCardDestroy list; one holding nothing without a deck.
[[nodiscard]] Subscription subscribeToCardDestroy(std::function<void()> call);
// The deck back to its start and its follow-up cards dropped; nothing without a deck.
void resetDeckAfterGameOver();

}  // namespace corvel
