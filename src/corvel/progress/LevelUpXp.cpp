/*
 * Passes experience on through the level-up component's static instance pointer.
 */
#include "corvel/progress/LevelUpXp.hpp"

#include "corvel/progress/CorvelLevelUp.hpp"

namespace corvel {

void addXpToLevelUp(float xp) {
    if (CorvelLevelUp* levelUp = CorvelLevelUp::instance) levelUp->AddXp(xp);
}

}  // namespace corvel
