#pragma once

namespace corvel {

// Whether the scene's game state holds no running game (idle, or over); false without a game
// state, which has no run to wait for. The ruler's texts wait for a game to run.
bool gameStateNotActive();

}  // namespace corvel
