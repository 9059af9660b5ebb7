/*
 * Adds the progress classes to the registry for content to name; builtinRegistry() calls it once,
 * between the text and services steps.
 */
#include "corvel/content/TypeBuilder.hpp"
#include "corvel/progress/AchievementsScript.hpp"
#include "corvel/progress/CorvelLevelUp.hpp"
#include "corvel/progress/HighScoreNameLinker.hpp"
#include "corvel/progress/PersistentImages.hpp"

namespace corvel {

void registerProgressTypes(Registry& registry) {
    addType<AchievementsScript>(registry, "AchievementsScript");
    // addAchievement, HighScoreNameLinkerGroup and LevelUpDisplay have no header named after them
    // above; they come in through the others.
    addType<addAchievement>(registry, "addAchievement");
    addType<CorvelLevelUp>(registry, "CorvelLevelUp");
    addType<HighScoreNameLinker>(registry, "HighScoreNameLinker");
    addType<HighScoreNameLinkerGroup>(registry, "HighScoreNameLinkerGroup");
    addType<LevelUpDisplay>(registry, "LevelUpDisplay");
    addType<PersistentImages>(registry, "PersistentImages");
}

}  // namespace corvel
