/*
 * Adds up the counts of a balance run and joins the tallies of several players into one. Effects
 * are stored by position in each tally's own list of values, so merge first maps the other tally's
 * positions to this one's and only then adds the sums.
 */
#include "corvel/authoring/SimulationTally.hpp"

#include <algorithm>

namespace corvel {

// Positions stay valid once given out, because new types go to the end and nothing is reordered.
// The search is linear.
std::size_t SimulationTally::valuePosition(const std::string& type) {
    const auto it = std::find(values.begin(), values.end(), type);
    if (it != values.end()) return static_cast<std::size_t>(it - values.begin());
    values.push_back(type);
    return values.size() - 1;
}

void SimulationTally::addLimitEnding(const LimitEnding& ending) {
    // The value and the side of the limit identify an ending; name and limit stay as first seen.
    for (LimitEnding& known : limitEndings) {
        if (known.value == ending.value && known.atMax == ending.atMax) {
            known.reigns += ending.reigns;
            return;
        }
    }
    limitEndings.push_back(ending);
}

void SimulationTally::merge(const SimulationTally& other) {
    // The other's value positions in this tally's order.
    std::vector<std::size_t> position;
    // Registers unknown types on the way. If this tally has [a, b] and the other [b, c], values
    // becomes [a, b, c] and position is {1, 2}.
    for (const std::string& type : other.values) position.push_back(valuePosition(type));
    for (const LimitEnding& ending : other.limitEndings) addLimitEnding(ending);
    otherEndings += other.otherEndings;
    unfinished += other.unfinished;
    stalled += other.stalled;
    answers += other.answers;
    reignLengths.insert(reignLengths.end(), other.reignLengths.begin(), other.reignLengths.end());
    for (const auto& [card, n] : other.draws) draws[card] += n;
    for (const auto& [key, theirs] : other.answerTallies) {
        AnswerTally& mine = answerTallies[key];
        mine.times += theirs.times;
        // A new entry starts without sums, and an old one may be shorter than values after the
        // step above. Without the resize, the mapped index could fall outside the vector.
        if (mine.effectSums.size() < values.size()) mine.effectSums.resize(values.size(), 0.0);
        for (std::size_t i = 0; i < theirs.effectSums.size(); ++i)
            mine.effectSums[position[i]] += theirs.effectSums[i];
    }
    for (const auto& [head, theirs] : other.chains) {
        chains[head].entered += theirs.entered;
        chains[head].endedReign += theirs.endedReign;
    }
    // The first fallback card found is kept.
    if (fallbackCard.empty()) fallbackCard = other.fallbackCard;
    const auto unite = [](std::set<std::string>& mine, const std::set<std::string>& theirs) {
        mine.insert(theirs.begin(), theirs.end());
    };
    unite(deckCards, other.deckCards);
    unite(items, other.items);
    unite(quests, other.quests);
    unite(historyEvents, other.historyEvents);
    unite(achievementStages, other.achievementStages);
    unite(heldItems, other.heldItems);
    unite(startedQuests, other.startedQuests);
    unite(finishedQuests, other.finishedQuests);
    unite(recordedEvents, other.recordedEvents);
    unite(reachedStages, other.reachedStages);
}

}  // namespace corvel
