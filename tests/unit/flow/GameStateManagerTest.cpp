/*
 * Runs GameStateManager inside a small scene built in code and checks how it starts a game, counts
 * swipes, reveals objects and ends a game. Loading "Main" goes through the scene source to
 * buildScene, which creates fresh objects and hooks the manager's events to counters in the
 * fixture. Those counters and the world's store outlive a scene reload, so a test can compare what
 * happened before and after one. A test has to launch first and then run frames, because startup,
 * reveals and reloads take effect as frames pass.
 */
#include "corvel/flow/GameStateManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/World.hpp"
#include "corvel/values/scoreCounter.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.02f;
constexpr int kRevealed = 24;

// Scene "Main": "Game" with the state manager and a games-played counter, and "Reveal" with
// the 24 objects it reveals, all inactive. No value manager: the tests that need values are
// the scene scripts.
class GameStateManagerTest : public ::testing::Test {
protected:
    // The builder runs again on every load, so a reload gets new objects with their listeners
    // attached. Log capture starts before the first load so that startup warnings are caught too.
    GameStateManagerTest() {
        world.setSceneSource({
            [](std::string_view name) { return name == "Main"; },
            [this](World& w, const std::string&) { buildScene(w); },
        });
        log = &world.log().capture();
    }

    // Builds into the world it is given, not the fixture's own, because the stored-state test
    // loads the same scene into a separate world per case.
    void buildScene(World& w) {
        ++loads;
        auto game = std::make_unique<SceneObject>("Game");
        auto& manager = game->AddComponent<GameStateManager>();
        auto& counter = game->AddComponent<scoreCounter>();
        counter.key = "played";
        manager.gamesPlayedCounter = &counter;
        manager.OnNewGame.AddListener([this] { ++newGames; });
        manager.OnGameOver.AddListener([this] { ++gameOvers; });
        manager.OnFirstSwipe.AddListener([this] { ++firstSwipes; });
        auto reveal = std::make_unique<SceneObject>("Reveal");
        // The order here is the reveal order: index i belongs to swipe count i + 2, so island1
        // (index 0) appears at 2 swipes and obj20 (index 23) at 25.
        Ref<SceneObject>* const refs[kRevealed] = {
            &manager.island1, &manager.island2, &manager.island3, &manager.island4, &manager.obj1,
            &manager.obj2,    &manager.obj3,    &manager.obj4,    &manager.obj5,    &manager.obj6,
            &manager.obj7,    &manager.obj8,    &manager.obj9,    &manager.obj10,   &manager.obj11,
            &manager.obj12,   &manager.obj13,   &manager.obj14,   &manager.obj15,   &manager.obj16,
            &manager.obj17,   &manager.obj18,   &manager.obj19,   &manager.obj20};
        for (int i = 0; i < kRevealed; ++i) {
            auto child = std::make_unique<SceneObject>("R" + std::to_string(i));
            child->SetActive(false);
            *refs[i] = &reveal->addChild(std::move(child));
        }
        std::vector<std::unique_ptr<SceneObject>> roots;
        roots.push_back(std::move(game));
        roots.push_back(std::move(reveal));
        // Moving the roots only moves their owning pointers. The objects stay where they are, so
        // the references given to the manager above remain valid.
        w.adoptRoots(std::move(roots));
    }

    // A failed ASSERT leaves only this helper; the calling test carries on.
    void launch() { ASSERT_TRUE(world.loadSceneNow("Main")); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    // Looks the manager up on each call, since a reload replaces it. Needs a loaded scene: the
    // instance is null after shutdown.
    GameStateManager& manager() { return *GameStateManager::instance; }
    // Which of the 24 objects are active, as a text of 0 and 1 in reveal order.
    std::string activeObjects() {
        std::string out;
        for (int i = 0; i < kRevealed; ++i)
            out += world.find("Reveal/R" + std::to_string(i))->activeSelf() ? '1' : '0';
        return out;
    }
    // Count must lie in 0..24, or the length of the second string goes negative. firstActive(3) is
    // "111" followed by 21 zeros.
    static std::string firstActive(int count) {
        return std::string(count, '1') + std::string(kRevealed - count, '0');
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const LogLine& line : *log)
            if (line.level != LogLevel::Info) out.push_back(line.text);
        return out;
    }

    World world;
    const std::vector<LogLine>* log = nullptr;
    int loads = 0, newGames = 0, gameOvers = 0, firstSwipes = 0;
};

// Two frames leave the manager idle and the third starts the game. The ten further frames show
// that it starts only once. The default of -1 tells a missing entry from a stored 0.
TEST_F(GameStateManagerTest, StartsTheFirstGameOnTheSecondFrameAfterStart) {
    launch();
    frames(2);
    EXPECT_EQ(manager().gamestate, GameStateManager::idle);
    EXPECT_EQ(newGames, 0);
    frames(1);
    EXPECT_EQ(manager().gamestate, GameStateManager::gameActive);
    EXPECT_EQ(world.store().GetInt("GameState", -1), 1);
    frames(10);
    EXPECT_EQ(newGames, 1);
    EXPECT_TRUE(warnings().empty());
}

// Only a stored 1, the active state, continues without a new game. Whatever was stored, the game
// ends up active and 1 is stored again.
TEST_F(GameStateManagerTest, StartupDecisionByStoredState) {
    struct Case {
        std::int32_t stored;
        int newGames;
        GameStateManager::Gamestate after;
        std::size_t warnings;
    };
    const Case cases[] = {
        {0, 1, GameStateManager::gameActive, 0},
        {1, 0, GameStateManager::gameActive, 0},
        {2, 1, GameStateManager::gameActive, 0},
        // A number no state has starts a new game rather than leaving the player stuck.
        {7, 1, GameStateManager::gameActive, 1},
        {-1, 1, GameStateManager::gameActive, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // A new world per case keeps one case's store and log out of the next.
        World fresh;
        fresh.setSceneSource({[](std::string_view) { return true; },
                              [this](World& w, const std::string&) { buildScene(w); }});
        const auto& lines = fresh.log().capture();
        // Stored before the load so that startup finds it.
        fresh.store().SetInt("GameState", c.stored);
        // buildScene counts into the fixture, so the total of the previous case has to be cleared.
        newGames = 0;
        ASSERT_TRUE(fresh.loadSceneNow("Main"));
        for (int i = 0; i < 5; ++i) fresh.frame(kDt);
        EXPECT_EQ(newGames, c.newGames);
        EXPECT_EQ(GameStateManager::instance->gamestate, c.after);
        EXPECT_EQ(fresh.store().GetInt("GameState"), 1);
        EXPECT_EQ(lines.size(), c.warnings);
    }
}

// With a game running, StartGame takes the swipe count from 2 to 0 but fires no second OnNewGame,
// and GameStartup does not fire one either.
TEST_F(GameStateManagerTest, StartGameOutsideIdleOnlyResetsTheSwipes) {
    launch();
    frames(3);
    manager().swipe();
    manager().swipe();
    manager().StartGame();
    EXPECT_EQ(manager().swipeCounter, 0);
    EXPECT_EQ(newGames, 1);
    manager().GameStartup();
    EXPECT_EQ(newGames, 1);
}

TEST_F(GameStateManagerTest, FirstSwipeOfEachRunFiresOnce) {
    launch();
    frames(3);
    manager().swipe();
    EXPECT_EQ(firstSwipes, 1);
    manager().swipe();
    manager().swipe();
    EXPECT_EQ(firstSwipes, 1);
    EXPECT_EQ(manager().swipeCounter, 3);
}

TEST_F(GameStateManagerTest, RevealsOneObjectPerSwipeCountAndKeepsThem) {
    launch();
    frames(4);
    EXPECT_EQ(activeObjects(), firstActive(0));
    manager().swipe();
    frames(1);
    EXPECT_EQ(activeObjects(), firstActive(0)) << "one swipe reveals nothing";
    // Runs two counts past the last object: 25 swipes activate the 24th, while 26 and 27 change
    // nothing, which is why the expected number is capped.
    for (int swipes = 2; swipes <= 27; ++swipes) {
        manager().swipe();
        frames(1);
        SCOPED_TRACE("after " + std::to_string(swipes) + " swipes");
        EXPECT_EQ(activeObjects(), firstActive(std::min(swipes - 1, kRevealed)));
    }
}

// Jumping straight to 10 activates index 8 alone; the objects of the skipped counts 2 to 9 are not
// caught up.
TEST_F(GameStateManagerTest, RevealsOnlyTheObjectOfTheCurrentCount) {
    launch();
    frames(3);
    manager().swipeCounter = 10;  // obj5
    frames(1);
    std::string expected(kRevealed, '0');
    expected[8] = '1';
    EXPECT_EQ(activeObjects(), expected);
}

// At count 2 island1 is switched on again after being switched off. Once the count is 3 it stays
// off, because the frame then handles the next object.
TEST_F(GameStateManagerTest, ReactivatesEveryFrameWhileTheCountStays) {
    launch();
    frames(3);
    manager().swipe();
    manager().swipe();
    frames(1);
    SceneObject* island1 = manager().island1.get();
    island1->SetActive(false);
    frames(1);
    EXPECT_TRUE(island1->activeSelf());
    manager().swipe();
    frames(1);
    island1->SetActive(false);
    frames(2);
    EXPECT_FALSE(island1->activeSelf()) << "only the current count's object is activated";
}

TEST_F(GameStateManagerTest, UnsetRevealReferencesAreSkipped) {
    launch();
    frames(3);
    manager().island1 = nullptr;
    manager().swipe();
    manager().swipe();
    frames(2);
    EXPECT_EQ(activeObjects(), firstActive(0));
}

// A game over stores the state, fires the hook and only then asks for the reload, which the next
// frame carries out. The listener checks this order from inside the hook.
TEST_F(GameStateManagerTest, GameOverStoresTheStateAndReloadsTheScene) {
    launch();
    frames(3);
    // Usable only until the next frame, when the reload replaces the scene.
    GameStateManager* first = &manager();
    int stateAtGameOver = -1;
    manager().OnGameOver.AddListener([&] {
        stateAtGameOver = world.store().GetInt("GameState", -1);
        EXPECT_EQ(loads, 1) << "the reload is requested after the hook";
    });
    manager().executeGameover();
    EXPECT_EQ(stateAtGameOver, 2);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(first->gamesPlayedCounter->score, 1);
    EXPECT_EQ(manager().gamestate, GameStateManager::gameOver);
    // No value manager in this scene: reported, the rest of the game over still happens.
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "Corvel warning (GameStateManager): the scene has no value manager; the "
                  "records of the values are not saved."}));

    frames(1);
    EXPECT_EQ(loads, 2);
    EXPECT_NE(GameStateManager::instance, nullptr);
    // The new manager has taken up the stored game over; startup turns it into a new game within
    // the next three frames.
    EXPECT_EQ(manager().gamestate, GameStateManager::gameOver);
    frames(3);
    EXPECT_EQ(manager().gamestate, GameStateManager::gameActive);
    EXPECT_EQ(newGames, 2);
    // This counter is a new object, so its score of 1 shows that the count survives the reload.
    EXPECT_EQ(manager().gamesPlayedCounter->score, 1);
}

// Two game overs in one frame fire the hook twice and count two games, yet cause a single reload:
// loads goes from 1 to 2.
TEST_F(GameStateManagerTest, EachGameOverBeforeTheReloadCounts) {
    launch();
    frames(3);
    manager().executeGameover();
    manager().executeGameover();
    EXPECT_EQ(gameOvers, 2);
    frames(1);
    EXPECT_EQ(loads, 2);
    frames(3);
    EXPECT_EQ(manager().gamesPlayedCounter->score, 2);
}

// Only the field is changed, so the store still holds 1 from the start of the game. The 2 found
// afterwards must have been written during shutdown.
TEST_F(GameStateManagerTest, SavesTheStateWhenDestroyed) {
    launch();
    frames(3);
    manager().gamestate = GameStateManager::gameOver;
    world.shutdown();
    EXPECT_EQ(world.store().GetInt("GameState", -1), 2);
    EXPECT_EQ(GameStateManager::instance, nullptr);
}

}  // namespace
}  // namespace corvel
