#include "corvel/services/AfterGameOver.hpp"

#include "corvel/flow/GameStateManager.hpp"

namespace corvel {

void AfterGameOver::start() {
    // Read now: the state manager starts the next game two frames after start.
    const GameStateManager* manager = GameStateManager::instance;
    if (manager && manager->gamestate == GameStateManager::gameOver) startRoutine(afterStart());
}

Routine AfterGameOver::afterStart() {
    // A frame, so the components the hooks call have started.
    co_await nextFrame();
    OnReignEnded.Invoke();
    if (everyNthReign <= 0) co_return;
    if (scoreCounter* played = gamesPlayedCounter.get()) {
        const std::int32_t reigns = played->getScore();
        if (reigns > 0 && reigns % everyNthReign == 0) OnEveryNthReign.Invoke();
    }
}

}  // namespace corvel
