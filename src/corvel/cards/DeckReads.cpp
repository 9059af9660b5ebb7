/*
 * Forwards reads and requests to the scene's deck through CardStack::instance, looked up on each
 * call so that no pointer to a deck is kept here. Callers include only the light header and need
 * not know CardStack's full type.
 */
#include "corvel/cards/DeckReads.hpp"

#include <utility>

#include "corvel/cards/CardStack.hpp"

namespace corvel {

bool sceneHasDeck() {
    return CardStack::instance != nullptr;
}

bool deckCardMoveDisabled() {
    const CardStack* deck = CardStack::instance;
    return deck && !deck->getCardMoveEnabled();
}

SceneObject* deckSpawnedCard() {
    return CardStack::instance ? CardStack::instance->spawnedCard.get() : nullptr;
}

Subscription subscribeToCardDestroy(std::function<void()> call) {
    if (CardStack* deck = CardStack::instance)
        return deck->OnCardDestroy.subscribe(std::move(call));
    return {};
}

void resetDeckAfterGameOver() {
    if (CardStack* deck = CardStack::instance) {
        deck->resetCardStack();
        deck->clearFollowUpStack();
    }
}

}  // namespace corvel
