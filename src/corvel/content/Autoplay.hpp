#pragma once

#include <cstdint>
#include <random>

#include "corvel/content/GameSession.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/services/SecondChance.hpp"

namespace corvel {

class CardStack;

// Plays a session without input: each card on show gets a random answer among the
// directions it allows, given to the deck as the detector's swipe would give it. The choices
// come from a source of its own, so the world's random sequence is the game's alone.
class Autoplay {
public:
    Autoplay(GameSession& session, std::uint64_t seed);

    // Runs frames until a card accepts an answer, then answers it; false when none did
    // within maxFrames frames.
    bool answerOne(int maxFrames);
    std::uint64_t answers() const { return answers_; }

    // The card on show when it takes an answer now, else nullptr.
    static SceneObject* answerableCard(const CardStack* deck);

private:
    void answer(CardStack& deck, const SceneObject& card);

    // Nobody watches the ads: a limit ends the reign at once.
    SecondChance::HostWithoutPanels noPanels_;
    GameSession& session_;
    std::mt19937_64 rng_;
    // The answerable card seen after the last frame: one frame later it has started, as
    // every card has by the time a player's swipe can reach it.
    Ref<SceneObject> waiting_;
    std::uint64_t answers_ = 0;
};

}  // namespace corvel
