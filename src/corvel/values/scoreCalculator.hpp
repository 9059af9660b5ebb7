#pragma once

#include <boost/describe.hpp>
#include <functional>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/values/scoreCounter.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// One value that counts towards the score, weighted.
struct scoreRelevantPair {
    valueDefinitions::values valueType = valueDefinitions::name;
    float multiplier = 1;
};
BOOST_DESCRIBE_STRUCT(scoreRelevantPair, (), (valueType, multiplier))

// The score of a run: a weighted sum of value amounts plus other counters, written to a
// last-score and a best-score counter.
class scoreCalculator : public Component {
public:
    float score = 0;
    static thread_local scoreCalculator* instance;
    // Code-level listener; receives every new score unrounded.
    std::function<void(float)> onNewScore;
    std::vector<scoreRelevantPair> scoreValues;
    std::vector<Ref<scoreCounter>> extraScores;
    Ref<scoreCounter> highScore;
    Ref<scoreCounter> maxHighScore;

    void calculateScore();
    void addLevelUpXp(float xp);

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(scoreCalculator, (),
                         (score, scoreValues, extraScores, highScore, maxHighScore, calculateScore,
                          addLevelUpXp),
                         (), ())
};

}  // namespace corvel
