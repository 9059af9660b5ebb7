#include "corvel/flow/GameStateManager.hpp"

#include <iterator>
#include <string>

#include "corvel/cards/DeckReads.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/progress/HighScoreLinks.hpp"
#include "corvel/story/GameLogWriting.hpp"
#include "corvel/text/CountryNameGenerator.hpp"
#include "corvel/text/GenderGenerator.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local GameStateManager* GameStateManager::instance = nullptr;

namespace {

const std::string kStateKey = "GameState";

}  // namespace

void GameStateManager::awake() {
    instance = this;
    loadGameState();
}

void GameStateManager::start() {
    startRoutine(startupRoutine());
}

Routine GameStateManager::startupRoutine() {
    // Two frames, so that every other component of the scene has started and loaded.
    co_await nextFrame();
    co_await nextFrame();
    GameStartup();
}

void GameStateManager::onDestroy() {
    // After a wipe the state in memory is from before it; the next launch is a first one.
    if (world().store().wipes() == wipesAtLoad_) saveGameState();
    if (instance == this) instance = nullptr;
}

void GameStateManager::loadGameState() {
    wipesAtLoad_ = world().store().wipes();
    const std::int32_t stored = world().store().GetInt(kStateKey, idle);
    switch (stored) {
        case idle:
        case gameActive:
        case gameOver:
            gamestate = static_cast<Gamestate>(stored);
            break;
        default:
            // A number no state has: treated like a first launch, so a new game starts.
            logWarning("Corvel warning (GameStateManager): the stored game state " +
                       int32Text(stored) + " is unknown; a new game starts.");
            gamestate = idle;
            break;
    }
}

void GameStateManager::saveGameState() {
    world().store().SetInt(kStateKey, static_cast<std::int32_t>(gamestate));
}

void GameStateManager::GameStartup() {
    switch (gamestate) {
        case idle:
            StartGame();
            break;
        case gameOver:
            gamestate = idle;
            StartGame();
            break;
        case gameActive:
            // The stored run continues; values, deck and story state load themselves.
            break;
    }
}

void GameStateManager::StartGame() {
    swipeCounter = 0;
    if (gamestate != idle) return;
    OnNewGame.Invoke();
    // The new run's ruler, drawn by the new-game hook.
    if (CountryNameGenerator* names = CountryNameGenerator::instance) names->actualizeTexts(true);
    if (GenderGenerator* genders = GenderGenerator::instance) genders->actualizeUI();
    // Each game tells its own story; a scene without a logger has nothing to clear.
    clearSceneGameLog();
    gamestate = gameActive;
    saveGameState();
}

void GameStateManager::swipe() {
    const bool first = swipeCounter == 0;
    ++swipeCounter;
    if (first) OnFirstSwipe.Invoke();
}

void GameStateManager::executeGameover() {
    gamestate = gameOver;
    if (valueManager::instance)
        if (const C_LimitReached* reached = valueManager::instance->limitBeingReached())
            gameOverCauses.push_back(*reached);
    if (scoreCounter* counter = gamesPlayedCounter.get()) counter->increase(1);
    if (valueManager::instance) {
        valueManager::instance->saveAllMinMaxValues();
    } else {
        logWarning(
            "Corvel warning (GameStateManager): the scene has no value manager; the records "
            "of the values are not saved.");
    }
    // After the records of the values, before the deck is reset.
    generateHighScoreLinks();
    resetDeckAfterGameOver();
    // Stored before the reload, so a game that ended is followed by a new one at the next
    // launch even when the app closes first.
    saveGameState();
    const std::string scene = world().activeSceneName();
    OnGameOver.Invoke();
    world().loadScene(scene);
}

SceneObject* GameStateManager::revealedAt(std::int32_t count) const {
    // The islands at 2 to 5, then obj1 at 6 up to obj20 at 25.
    const Ref<SceneObject>* const order[] = {
        &island1, &island2, &island3, &island4, &obj1,  &obj2,  &obj3,  &obj4,
        &obj5,    &obj6,    &obj7,    &obj8,    &obj9,  &obj10, &obj11, &obj12,
        &obj13,   &obj14,   &obj15,   &obj16,   &obj17, &obj18, &obj19, &obj20};
    constexpr std::int32_t first = 2;
    const std::int32_t last = first + static_cast<std::int32_t>(std::size(order)) - 1;
    if (count < first || count > last) return nullptr;
    return order[count - first]->get();
}

void GameStateManager::update() {
    // Repeated every frame while the count stays put; nothing is ever hidden again. An
    // unset reference reveals nothing.
    if (SceneObject* object = revealedAt(swipeCounter)) object->SetActive(true);
}

}  // namespace corvel
