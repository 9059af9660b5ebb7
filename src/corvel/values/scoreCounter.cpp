/*
 * Keeps a whole number in memory and in SecureKeystash under one key, with changes written back at
 * once.
 */
#include "corvel/values/scoreCounter.hpp"

#include <algorithm>
#include <limits>

#include "corvel/flow/SecureKeystash.hpp"

namespace corvel {

std::int32_t scoreCounter::load() {
    score = SecureKeystash::GetInt(key);
    return score;
}

void scoreCounter::save() {
    SecureKeystash::SetInt(key, score);
}

std::int32_t scoreCounter::getScore() {
    load();
    return score;
}

void scoreCounter::setScore(std::int32_t newScore) {
    score = newScore;
    save();
}

void scoreCounter::setMaxScore(std::int32_t newScore) {
    // Loading first compares against the stored number, not an outdated field: stored 50 against a
    // new 30 stays 50.
    load();
    if (score < newScore) score = newScore;
    save();
}

void scoreCounter::increase(std::int32_t inc) {
    load();
    // Stops at the ends of the range: a counter must not turn over into negative numbers.
    const std::int64_t sum = std::int64_t{score} + inc;
    score = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    save();
}

void scoreCounter::start() {
    load();
}

void scoreCounter::update() {
    // Shows the number in memory without reading the store, so another counter's write under the
    // same key appears only after this one loads.
    if (Text* text = scoreValue.get()) text->text = scoreText_.text(score, formatter);
}

}  // namespace corvel
