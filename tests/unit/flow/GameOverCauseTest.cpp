// What ended a game: the value and the limit whose hook called the game over, as the apps
// show it at the end of a reign.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;

// "Money" (0..100) and "Year" (0..8) under a value manager; both limits of each are wired to
// the game over, as the demo wires them. The causes are taken when OnGameOver fires.
class GameOverCauseTest : public ::testing::Test {
protected:
    GameOverCauseTest() {
        auto& game = world.createObject("Game").AddComponent<GameStateManager>();
        game.OnGameOver.AddListener([this, &game] { seen.push_back(describe(game)); });
        money = &addEndingValue("Money", V::mayor_money, 50, 100);
        year = &addEndingValue("Year", V::mayor_year, 0, 8);
        world.frame(0.02f);
    }

    ValueScript& addEndingValue(const std::string& name, V type, float amount, float max) {
        return testsupport::addValueUnder(
            world, world.find("Values"), name, type, amount, [max](ValueScript& vs) {
                // Drawn inside the limits as it loads.
                vs.limits.max = vs.limits.randomMax = max;
                const auto end = [] { GameStateManager::instance->executeGameover(); };
                vs.events.OnMin.AddListener(end);
                vs.events.OnMax.AddListener(end);
            });
    }

    static std::string describe(const GameStateManager& game) {
        std::string out;
        for (const C_LimitReached& c : game.gameOverCauses)
            out += (out.empty() ? "" : ", ") + c.valueName + " (" + c.identifier + ") " +
                   (c.atMax ? "max " : "min ") + std::to_string(static_cast<int>(c.limit));
        return out.empty() ? "none" : out;
    }

    World world;
    valueManager& manager = world.createObject("Values").AddComponent<valueManager>();
    ValueScript* money = nullptr;
    ValueScript* year = nullptr;
    std::vector<std::string> seen;
};

TEST_F(GameOverCauseTest, TheValueAndTheLimitThatEndedTheGame) {
    money->addValue(-60);
    EXPECT_EQ(seen, (std::vector<std::string>{"Money (mayor_money) min 0"}));
    EXPECT_EQ(manager.limitBeingReached(), nullptr);
}

TEST_F(GameOverCauseTest, TwoLimitsInOneAnswerAreBothNamed) {
    // Each limit ends the game once more; the second game over names both, in order.
    year->addValue(9);
    money->setValue(101);
    EXPECT_EQ(seen, (std::vector<std::string>{"Year (mayor_year) max 8",
                                              "Year (mayor_year) max 8, Money (mayor_money) max "
                                              "100"}));
}

TEST_F(GameOverCauseTest, AGameOverOutsideALimitHookHasNoCause) {
    // A limit reached earlier without ending the game is not the cause of a later game over.
    year->events.OnMax.RemoveAllListeners();
    year->addValue(20);
    GameStateManager::instance->executeGameover();
    EXPECT_EQ(seen, (std::vector<std::string>{"none"}));
}

TEST_F(GameOverCauseTest, ALimitHookThatPushesAnotherValueNamesTheInnerOne) {
    // Money at its floor drags the year past its end: that is what the game over answers.
    money->events.OnMin.RemoveAllListeners();
    money->events.OnMin.AddListener([this] { year->addValue(10); });
    money->addValue(-80);
    EXPECT_EQ(seen, (std::vector<std::string>{"Year (mayor_year) max 8"}));
    EXPECT_EQ(manager.limitBeingReached(), nullptr);
}

}  // namespace
}  // namespace corvel
