#pragma once

#include <boost/describe.hpp>
#include <cstdint>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/values/scoreCounter.hpp"

namespace corvel {

// What follows a game over in the scene it loads: one frame after start, when the stored game
// state is still the game over, OnReignEnded fires (report the scores, for example), and
// OnEveryNthReign too when the count of games played is a multiple of everyNthReign (an ad
// break every few reigns). A launch into a game that is going on fires neither.
class AfterGameOver : public Component {
public:
    Ref<scoreCounter> gamesPlayedCounter;
    std::int32_t everyNthReign = 3;  // 0 or below: never
    mEvent OnReignEnded;
    mEvent OnEveryNthReign;

    void start() override;

    BOOST_DESCRIBE_CLASS(AfterGameOver, (),
                         (gamesPlayedCounter, everyNthReign, OnReignEnded, OnEveryNthReign), (), ())

private:
    Routine afterStart();
};

}  // namespace corvel
