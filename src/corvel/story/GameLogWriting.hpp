#pragma once

#include <string>

#include "corvel/story/GameLogEntry.hpp"

namespace corvel {

// What the layers below the story do to the scene's game logger: the value-dependent lines
// and the clearing at a new game. Each does nothing in a scene without a logger.
bool sceneHasGameLogger();
void addGameLogLine(const std::string& log, E_SubLogTarget target);
void lockGameLogOutput(bool doLock);
void saveSceneGameLogs();
void clearSceneGameLog();

}  // namespace corvel
