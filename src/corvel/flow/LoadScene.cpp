#include "corvel/flow/LoadScene.hpp"

#include "corvel/platform/World.hpp"

namespace corvel {

void LoadScene::compute_levelload() {
    // The world only loads scenes of the game folder and says so for any other name.
    world().loadScene(LevelToLoad);
}

void LoadScene::levelload() {
    startRoutine(loadLater());
}

Routine LoadScene::loadLater() {
    co_await waitSeconds(timeToLoad);
    compute_levelload();
}

}  // namespace corvel
