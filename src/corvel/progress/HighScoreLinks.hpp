#pragma once

namespace corvel {

// Links the game's result into the scene's high score tables; game over calls it. Nothing in
// a scene without tables.
void generateHighScoreLinks();

}  // namespace corvel
