/*
 * Steps the session frame by frame and gives the deck a seeded random answer once two looks in a
 * row, one frame apart, find the same answerable card.
 */
#include "corvel/content/Autoplay.hpp"

#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"

namespace corvel {

Autoplay::Autoplay(GameSession& session, std::uint64_t seed) : session_(session), rng_(seed) {}

SceneObject* Autoplay::answerableCard(const CardStack* deck) {
    if (!deck || !deck->getCardMoveEnabled() || deck->isFlyingOut()) return nullptr;
    SceneObject* card = deck->spawnedCard.get();
    if (!card || !card->GetComponent<EventScript>()) return nullptr;
    return card;
}

bool Autoplay::answerOne(int maxFrames) {
    for (int frame = 0;; ++frame) {
        CardStack* deck = CardStack::instance;
        SceneObject* card = answerableCard(deck);
        if (card && waiting_ == card) {
            answer(*deck, *card);
            return true;
        }
        waiting_ = card;
        // Tested after the look, so a maxFrames of 2 allows three looks and two frames. The
        // remembered card outlasts a false return, and the next call may answer it before running
        // a frame.
        if (frame == maxFrames) return false;
        session_.frames(1);
    }
}

void Autoplay::answer(CardStack& deck, const SceneObject& card) {
    const bool fourWay =
        card.GetComponent<EventScript>()->swipeType == EventScript::E_SwipeType::FourDirection;
    // Left and right, and on a four-direction card up and down, are the first answers.
    deck.answer(static_cast<EventScript::E_Answer>(rng_() % (fourWay ? 4 : 2)));
    // Forgetting the card makes at least one frame pass before the next answer, even if the deck
    // still shows this card as answerable.
    waiting_ = nullptr;
    ++answers_;
}

}  // namespace corvel
