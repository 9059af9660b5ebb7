#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"

namespace corvel {

// Loads a named scene of the game, at once or after a delay of game time, for menu buttons.
class LoadScene : public Component {
public:
    std::string LevelToLoad;
    float timeToLoad = 0.1f;  // seconds of scaled game time; never passes while time is paused

    // Replaces the scene at the end of this frame.
    void compute_levelload();
    // Replaces the scene once timeToLoad seconds of game time have passed.
    void levelload();

    BOOST_DESCRIBE_CLASS(LoadScene, (), (LevelToLoad, timeToLoad, compute_levelload, levelload), (),
                         ())

private:
    Routine loadLater();
};

}  // namespace corvel
