#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "corvel/authoring/SimulationTally.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/platform/Object.hpp"

namespace corvel {

class CardStack;
class GameStateManager;
class ValueScript;
class valueManager;

// What one simulated player does: how many reigns, how it answers, and its seeds.
struct PlayerPlan {
    std::uint64_t worldSeed = 0;
    std::uint64_t policySeed = 0;
    std::uint32_t reigns = 1;
    // A reign still running after this many answers is ended by the simulator.
    std::uint32_t maxAnswers = 1000;
    SimulationPolicy policy = SimulationPolicy::random;
};

// Plays whole reigns one after the other in one world on an in-memory store, as one player on
// one device would (records, achievements and levels carry over), and counts what happened.
// Everything it touches belongs to its world, so players run on threads of their own.
class ReignPlayer {
public:
    // `shared`: the game installed once for the worlds of this thread.
    ReignPlayer(const GameFolder& game, PlayerPlan plan, const SharedInstall& shared);

    // Plays the plan's reigns; each finished reign and each answer is also counted in the
    // shared progress counters.
    SimulationTally play(std::atomic<std::uint64_t>& reignsDone,
                         std::atomic<std::uint64_t>& answersDone);

private:
    enum class Direction { left, right, up, down };
    // How one reign went on after the last step.
    enum class ReignState { running, gameOver, stalled };

    // false when the world has no card to answer: every later reign would stall alike.
    bool playReign(GameSession& session, std::atomic<std::uint64_t>& answersDone);
    // Runs frames until a card may be answered; nullptr when a game over came first or no
    // card could be answered in time.
    SceneObject* waitForCard(GameSession& session);
    // Joins the game state of a newly loaded scene and finds its values.
    void follow();
    void noteContent();
    std::vector<Direction> allowedDirections(const SceneObject& card) const;
    Direction choose(CardStack& deck, const SceneObject& card);
    Direction mostCautious(CardStack& deck, const std::vector<Direction>& options);
    // The values' margins to the limits that end the reign after the previewed changes,
    // smallest first, as fractions of each value's range.
    std::vector<float> marginsAfterPreview() const;
    void answer(CardStack& deck, Direction direction);
    void readAmounts(std::vector<float>& out) const;
    void noteStoryState();
    void endReign(std::uint32_t answers);

    const GameFolder& game_;
    PlayerPlan plan_;
    const SharedInstall& shared_;
    std::mt19937_64 rng_;
    SimulationTally tally_;

    Ref<GameStateManager> followed_;
    bool gameOver_ = false;
    // Copied at every game over call: the manager goes with its scene.
    std::vector<LimitEnding> causes_;
    Ref<valueManager> followedValues_;
    std::size_t registered_ = 0;            // values registered when values_ was made
    std::vector<Ref<ValueScript>> values_;  // by position in tally_.values
    std::vector<float> before_, after_;
    bool contentNoted_ = false;
    bool nextIsFollowUp_ = false;
    std::string chainHead_;  // the first card of the follow-up chain being played
    std::size_t eventsSeen_ = 0;
};

}  // namespace corvel
