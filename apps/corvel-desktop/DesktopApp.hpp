#pragma once

#include <cstdint>
#include <string>

namespace corvel {

struct DesktopArgs {
    std::string game;
    std::string scene;  // the game's menu, or its first scene, when empty
    std::string store;
    std::string dataDir;
    std::string script;
    std::string screenshot;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    float dt = 0.02f;
    bool dtGiven = false;
    int frames = -1;
};

// The game in a window until it is closed; with a screenshot file, a scripted run offscreen
// at the script's screen size whose last frame is written as PNG. Returns the exit status.
int runDesktop(const DesktopArgs& args);

}  // namespace corvel
