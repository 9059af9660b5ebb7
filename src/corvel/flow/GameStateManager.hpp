#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/values/scoreCounter.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

// The game state machine: decides at start-up whether a new game starts or the stored one
// resumes, counts the swipes of the run, reveals objects as the count grows, and ends the
// game by storing its records and reloading the scene, which then starts the next game.
class GameStateManager : public Component {
public:
    enum Gamestate { idle, gameActive, gameOver };
    BOOST_DESCRIBE_NESTED_ENUM(Gamestate, idle, gameActive, gameOver)

    // Revealed at swipe counts 2 to 5.
    Ref<SceneObject> island1, island2, island3, island4;
    // Revealed at swipe counts 6 to 25.
    Ref<SceneObject> obj1, obj2, obj3, obj4, obj5, obj6, obj7, obj8, obj9, obj10;
    Ref<SceneObject> obj11, obj12, obj13, obj14, obj15, obj16, obj17, obj18, obj19, obj20;
    // Swipes in the current run; not stored.
    std::int32_t swipeCounter = 0;
    static thread_local GameStateManager* instance;
    Gamestate gamestate = idle;
    mEvent OnNewGame;
    mEvent OnGameOver;
    mEvent OnFirstSwipe;
    Ref<scoreCounter> gamesPlayedCounter;
    // What ended this game: each limit whose hook called executeGameover, in order (one
    // answer may push two values past their limits). Empty when something else ended it.
    // Complete when OnGameOver fires; the reloaded scene starts with a new manager.
    std::vector<C_LimitReached> gameOverCauses;

    void loadGameState();
    void saveGameState();
    void GameStartup();
    void StartGame();
    void swipe();
    void executeGameover();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(GameStateManager, (),
                         (island1, island2, island3, island4, obj1, obj2, obj3, obj4, obj5, obj6,
                          obj7, obj8, obj9, obj10, obj11, obj12, obj13, obj14, obj15, obj16, obj17,
                          obj18, obj19, obj20, swipeCounter, gamestate, OnNewGame, OnGameOver,
                          OnFirstSwipe, gamesPlayedCounter, loadGameState, saveGameState,
                          GameStartup, StartGame, swipe, executeGameover),
                         (), ())

private:
    Routine startupRoutine();
    // The object revealed at this swipe count, or nullptr.
    SceneObject* revealedAt(std::int32_t count) const;
    // The store's wipe count when the state was read (see PrefsStore::wipes).
    std::uint64_t wipesAtLoad_ = 0;
};

}  // namespace corvel
