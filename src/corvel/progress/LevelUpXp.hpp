#pragma once

namespace corvel {

// Hands experience to the scene's level-up component; the score calculator gives it each
// game's score. Nothing in a scene without one.
void addXpToLevelUp(float xp);

}  // namespace corvel
