/*
 * Sums weighted value amounts from valueManager and the extra counters into one float, then hands
 * it on in two forms. The last-score and best-score counters get it rounded to int32, while the
 * experience step and the listener get the unrounded float. The listener is called last, when both
 * counters have already been updated.
 */
#include "corvel/values/scoreCalculator.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/progress/LevelUpXp.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local scoreCalculator* scoreCalculator::instance = nullptr;

namespace {

// To the nearest whole number, halves to even, held inside the int32 range (NaN gives 0).
std::int32_t roundedScore(float score) {
    if (std::isnan(score)) return 0;
    const double rounded = roundToEven(score);
    // The limits are tested before the cast, since converting a double outside the int32 range is
    // undefined in C++.
    if (rounded <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

void scoreCalculator::awake() {
    instance = this;
}

void scoreCalculator::onDestroy() {
    // Cleared only by its current holder, so a calculator that woke later stays reachable when an
    // older one is destroyed.
    if (instance == this) instance = nullptr;
}

void scoreCalculator::calculateScore() {
    // Starting from 0 keeps repeated calls from adding up. Amounts 40 × 0.5 and 10 × 1 plus a
    // counter at 3 give 33.
    score = 0;
    for (const scoreRelevantPair& pair : scoreValues) {
        ValueScript* value = valueManager::instance
                                 ? valueManager::instance->getFirstFittingValue(pair.valueType)
                                 : nullptr;
        if (!value) {
            logWarning("Corvel warning (scoreCalculator): no value of type '" +
                       std::string(valueName(pair.valueType)) +
                       "' is registered; it adds nothing to the score.");
            continue;
        }
        score += value->value * pair.multiplier;
    }
    for (const Ref<scoreCounter>& counter : extraScores) {
        if (!counter) continue;
        score += static_cast<float>(counter->load());
    }
    const std::int32_t rounded = roundedScore(score);
    if (scoreCounter* last = highScore.get()) {
        // The last run's score replaces whatever the counter held.
        last->score = rounded;
        last->save();
    }
    if (scoreCounter* best = maxHighScore.get()) best->setMaxScore(rounded);
    addLevelUpXp(score);
    if (onNewScore) onNewScore(score);
}

void scoreCalculator::addLevelUpXp(float xp) {
    addXpToLevelUp(xp);
}

}  // namespace corvel
