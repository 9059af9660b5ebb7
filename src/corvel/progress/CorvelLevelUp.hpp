#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// One row of the cost list: the xp one level costs from fromLevel on.
struct C_XpPerLevel {
    std::int32_t fromLevel = 0;
    std::int32_t xpCost = 1000;
};
BOOST_DESCRIBE_STRUCT(C_XpPerLevel, (), (fromLevel, xpCost))

struct C_LevelUpStats {
    // Compared for exact equality with the whole level.
    float maxLevel = 999;
    // The first row from level 0, rows ascending in fromLevel.
    std::vector<C_XpPerLevel> xpCosts;
    std::int32_t actualLevel = 1;
    float XpNextLevel = 0;
    float XpAll = 0;
    float XpActual = 0;
};
BOOST_DESCRIBE_STRUCT(C_LevelUpStats, (),
                      (maxLevel, xpCosts, actualLevel, XpNextLevel, XpAll, XpActual))

struct C_LevelUpUiConfig {
    Ref<Slider> xpBar;
    Ref<Image> imageFill;
    // Bar fractions per second, between 0.01 and 10.
    float xpBarFillSpeed = 0.5f;
    // Seconds of game time the full bar is held after each shown level-up.
    float levelIncreaseFillDelay = 0.1f;
    EventScript::C_Texts actualLevelNumber;
    EventScript::C_Texts delayedUILevelNumber;
};
BOOST_DESCRIBE_STRUCT(C_LevelUpUiConfig, (),
                      (xpBar, imageFill, xpBarFillSpeed, levelIncreaseFillDelay, actualLevelNumber,
                       delayedUILevelNumber))

struct C_LevelUpEvents {
    mEvent OnXpIncrease;
    mEvent OnLevelUp;
    mEvent OnUiStartBarFilling;
    mEvent OnUiStopBarFilling;
    mEvent OnUiLevelUp;
};
BOOST_DESCRIBE_STRUCT(C_LevelUpEvents, (),
                      (OnXpIncrease, OnLevelUp, OnUiStartBarFilling, OnUiStopBarFilling,
                       OnUiLevelUp))

// Copies the level into the first value of a type at every save.
struct C_ValueSave {
    bool saveToValue = false;
    valueDefinitions::values value = valueDefinitions::name;
};
BOOST_DESCRIBE_STRUCT(C_ValueSave, (), (saveToValue, value))

// Experience across games: the level, the xp inside it and all xp ever gained, kept in the
// scrambled store under "levelUp_…" and written at every gain. A bar routine shows the gain
// by filling the bar, wrapping once per level gained.
class CorvelLevelUp : public Component {
public:
    C_LevelUpStats stats;
    C_LevelUpUiConfig uiConfig;
    C_LevelUpEvents events;
    C_ValueSave levelSave;
    static thread_local CorvelLevelUp* instance;

    // Adds positive, finite xp; anything else is ignored.
    void AddXp(float xp);
    // The cost of advancing from actLevel; 0 for an empty cost list.
    float GetXpForNextLevel(std::int32_t actLevel) const;
    void computeLevelChange();
    float getXpBarFilling() const { return fillingPercentage; }
    std::int32_t getUiIncreasingLevelNumber() const { return uiLevelNumber; }
    void TestXpCostList() const;
    void load();
    void save();
    void actualizeUI();

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(CorvelLevelUp, (),
                         (stats, uiConfig, events, levelSave, AddXp, computeLevelChange,
                          TestXpCostList, actualizeUI),
                         (), ())

private:
    Routine barRoutine();
    // XpActual as a fraction of the next level's cost; 0 without a usable cost.
    float barTarget() const;

    const std::string prefsKey = "levelUp";
    float fillingPercentage = 0;
    std::int32_t uiLevelNumber = 1;
};

// Mirrors the level-up bar and its animated level number into other widgets.
class LevelUpDisplay : public Component {
public:
    Ref<Slider> xpBar;
    Ref<Text> delayedUILevelNumber;

    void update() override;

    BOOST_DESCRIBE_CLASS(LevelUpDisplay, (), (xpBar, delayedUILevelNumber), (), ())
};

}  // namespace corvel
