#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvel {

// How the players of a balance run choose their answers.
enum class SimulationPolicy {
    random,    // uniformly among the answers the card allows
    cautious,  // the answer whose previewed changes keep the values farthest from their limits
};

// Reigns that ended with a value at one of its limits.
struct LimitEnding {
    std::string value;  // the value's type name
    std::string name;   // its scene object's name, as the game shows it
    bool atMax = false;
    float limit = 0;
    std::uint64_t reigns = 0;
};

// One answer of one card: how often it was given and the sum of what it changed.
struct AnswerTally {
    std::uint64_t times = 0;
    std::vector<double> effectSums;  // by position in SimulationTally::values
};

// A follow-up chain by its first card: how often the deck entered it and how often the reign
// ended before the deck drew an ordinary card again.
struct ChainTally {
    std::uint64_t entered = 0;
    std::uint64_t endedReign = 0;
};

// The counts of a balance run, added up reign by reign. Tallies of several players merge in
// a fixed order, so the sums do not depend on which thread played what.
struct SimulationTally {
    // Value type names, in the order the scene's values registered.
    std::vector<std::string> values;
    std::vector<LimitEnding> limitEndings;  // in order of first occurrence
    std::uint64_t otherEndings = 0;         // game overs that no limit called
    std::uint64_t unfinished = 0;           // cut at the answer limit of a reign
    std::uint64_t stalled = 0;              // no card could be answered
    std::uint64_t answers = 0;
    // Answers of each reign that ended or was cut, in play order; stalled ones have none.
    std::vector<std::uint32_t> reignLengths;
    std::map<std::string, std::uint64_t> draws;
    std::map<std::pair<std::string, std::string>, AnswerTally> answerTallies;  // (card, answer)
    std::map<std::string, ChainTally> chains;

    // Drawn only when no other card may be: never drawing it is no gap in the content.
    std::string fallbackCard;
    // What content has, and what of it the players reached.
    std::set<std::string> deckCards, items, quests, historyEvents, achievementStages;
    std::set<std::string> heldItems, startedQuests, finishedQuests, recordedEvents, reachedStages;

    // Position of the value type in values, appended when new.
    std::size_t valuePosition(const std::string& type);
    // Counts one reign ended at a value's limit.
    void addLimitEnding(const LimitEnding& ending);
    // Adds another player's counts after this one's.
    void merge(const SimulationTally& other);
};

}  // namespace corvel
