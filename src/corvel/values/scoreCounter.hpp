#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/FormattedNumber.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// A whole-number counter kept in the scrambled store under `key` (games played, last score,
// best score). Every operation reads the store first, so counters sharing a key agree.
class scoreCounter : public Component {
public:
    std::int32_t score = 0;
    std::string key = "myScore";
    Ref<Text> scoreValue;
    std::string formatter = "0";

    // The stored number (0 when absent or rejected), kept in `score`.
    std::int32_t load();
    void save();
    std::int32_t getScore();
    void setScore(std::int32_t newScore);
    // Keeps the larger of the stored number and newScore; writes in either case.
    void setMaxScore(std::int32_t newScore);
    void increase(std::int32_t inc);

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(scoreCounter, (),
                         (score, key, scoreValue, formatter, load, save, getScore, setScore,
                          setMaxScore, increase),
                         (), ())

private:
    FormattedNumber scoreText_;
};

}  // namespace corvel
