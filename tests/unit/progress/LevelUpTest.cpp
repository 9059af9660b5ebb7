/*
 * Checks how added experience turns into levels, how unusable amounts are rejected and how the
 * experience bar fills. Level and experience start from the keystash, which is reached through
 * static calls and so is shared by all tests and table rows. The helper writes the starting values
 * there, configures a component and only then puts it into the world. AddXp then pays level after
 * level from the experience held, and the tests read the result from the component, its events and
 * the keystash.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/progress/CorvelLevelUp.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.02f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::int32_t kMaxLevel = std::numeric_limits<std::int32_t>::max();

using Costs = std::vector<C_XpPerLevel>;

class LevelUpTest : public ::testing::Test {
protected:
    // A level-up created on a store holding level and xp, counting its level-ups.
    CorvelLevelUp& levelUp(const Costs& costs, float maxLevel, std::int32_t level, float xp) {
        // The stored values must be written before the component enters the world, since the tests
        // call AddXp straight after this helper, with no frame between.
        SecureKeystash::SetInt("levelUp_actualLevel", level);
        SecureKeystash::SetFloat("levelUp_actualXp", xp);
        auto object = std::make_unique<SceneObject>("Level");
        auto& component = object->AddComponent<CorvelLevelUp>();
        component.stats.xpCosts = costs;
        component.stats.maxLevel = maxLevel;
        component.events.OnLevelUp.AddListener([this] { ++levelUps; });
        // Adopted last, so the component is fully configured when the world receives it. Moving
        // the pointer does not move the object, so `component` stays valid.
        world.adopt(std::move(object), nullptr);
        return component;
    }

    World world;
    const std::vector<LogLine>& log = world.log().capture();
    int levelUps = 0;
};

TEST_F(LevelUpTest, TheLevelLoopEndsForEveryCostAndAmount) {
    struct Case {
        std::string name;
        Costs costs;
        float maxLevel;
        std::int32_t level;
        float xp;
        float add;
        std::int32_t levelAfter;
        float xpAfter;
        int levelUps;
    };
    const Costs usual = {{0, 100}, {5, 200}};
    // Across a cost row: 90 + 400 = 490, less 100 at level 4 and 200 at level 5, leaves 190 at
    // level 6, too little for another 200. Subtracting 1 from 1e9f gives 1e9f again, so paying
    // such a cost would never end the loop. One more than kMaxLevel would overflow.
    const std::vector<Case> cases = {
        {"one level", usual, 999, 1, 50, 100, 2, 50, 1},
        {"across a cost row", usual, 999, 4, 90, 400, 6, 190, 2},
        {"at the maximum level", usual, 3, 3, 0, 500, 3, 500, 0},
        {"a cost of 0", {{0, 0}}, 999, 1, 0, 50, 1, 50, 0},
        {"a negative cost", {{0, -10}}, 999, 1, 0, 50, 1, 50, 0},
        {"a later row of cost 0", {{0, 100}, {2, 0}}, 999, 1, 0, 500, 2, 400, 1},
        {"no cost list", {}, 999, 1, 0, 50, 1, 50, 0},
        {"a cost below the float resolution", {{0, 1}}, 999.5f, 1, 0, 1e9f, 1, 1e9f, 0},
        {"the last whole level", {{0, 1}}, 999.5f, kMaxLevel, 0, 5, kMaxLevel, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and is shared by the rows.
        levelUps = 0;
        CorvelLevelUp& component = levelUp(c.costs, c.maxLevel, c.level, c.xp);
        component.AddXp(c.add);
        EXPECT_EQ(component.stats.actualLevel, c.levelAfter);
        // Exact comparison works because every amount in the table is a whole number that a float
        // holds exactly.
        EXPECT_EQ(component.stats.XpActual, c.xpAfter);
        EXPECT_EQ(levelUps, c.levelUps);
        EXPECT_EQ(SecureKeystash::GetInt("levelUp_actualLevel"), c.levelAfter);
        // Destruction takes effect at the end of a frame, so one is run to clear the scene for the
        // next row.
        world.destroy(component.gameObject());
        world.frame(kDt);
    }
}

TEST_F(LevelUpTest, AnEmptyCostListIsReportedOnce) {
    levelUp({}, 999, 1, 0).AddXp(10);
    EXPECT_EQ(testsupport::linesAt(log, LogLevel::Error),
              std::vector<std::string>{
                  "The xp cost list for levelling up contains no elements (Level)."});
}

TEST_F(LevelUpTest, ExperienceThatIsNoFiniteNumberIsIgnoredWithAWarning) {
    CorvelLevelUp& component = levelUp({{0, 100}}, 999, 1, 20);
    // The helper does not set the total, so it is given here in the keystash and in memory alike,
    // to start both from 20.
    SecureKeystash::SetFloat("levelUp_allXp", 20);
    component.stats.XpAll = 20;
    int increases = 0;
    component.events.OnXpIncrease.AddListener([&] { ++increases; });
    for (const float xp : {kInf, -kInf, std::numeric_limits<float>::quiet_NaN()})
        component.AddXp(xp);
    // The first call leaves the total finite, as 20 is lost in rounding at this size. The second
    // would make it infinite, so only one increase may be counted. The three values above account
    // for three of the five warnings, these two calls for the rest.
    component.AddXp(std::numeric_limits<float>::max());
    component.AddXp(std::numeric_limits<float>::max());
    EXPECT_EQ(increases, 1);
    EXPECT_EQ(testsupport::linesAt(log, LogLevel::Warning).size(), 5u);
    EXPECT_TRUE(std::isfinite(component.stats.XpAll));
    EXPECT_TRUE(std::isfinite(SecureKeystash::GetFloat("levelUp_allXp")));
}

TEST_F(LevelUpTest, TheBarStepComesFromTheFirstFrameWithAFrameTime) {
    // At a time scale of 0 frames pass without game time. A bar step worked out from such a frame
    // would be 0 and the bar would never move, even after the pause.
    world.time().timeScale = 0;
    CorvelLevelUp& component = levelUp({{0, 100}}, 999, 1, 0);
    component.uiConfig.xpBarFillSpeed = 1;
    int stops = 0;
    component.events.OnUiStopBarFilling.AddListener([&] { ++stops; });
    component.AddXp(50);
    for (int i = 0; i < 10; ++i) world.frame(kDt);
    EXPECT_EQ(component.getXpBarFilling(), 0) << "a paused game does not fill the bar";
    world.time().timeScale = 1;
    for (int i = 0; i < 30; ++i) world.frame(kDt);
    // 50 of the 100 needed for the next level fill half of the bar, and it must stop exactly
    // there.
    EXPECT_EQ(component.getXpBarFilling(), 0.5f);
    EXPECT_EQ(stops, 1);
}

}  // namespace
}  // namespace corvel
