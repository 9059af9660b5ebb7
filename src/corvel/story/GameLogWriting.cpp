/*
 * Forwards each call to the GameLogger that is current at that moment. The instance is read anew
 * every time because a logger sets it in awake and gives it up in onDestroy.
 */
#include "corvel/story/GameLogWriting.hpp"

#include "corvel/story/GameLogger.hpp"

namespace corvel {

bool sceneHasGameLogger() {
    return GameLogger::instance != nullptr;
}

void addGameLogLine(const std::string& log, E_SubLogTarget target) {
    if (GameLogger* logger = GameLogger::instance) logger->addGameLog(log, target);
}

void lockGameLogOutput(bool doLock) {
    if (GameLogger* logger = GameLogger::instance) logger->lockOutput(doLock);
}

void saveSceneGameLogs() {
    if (GameLogger* logger = GameLogger::instance) logger->saveGameLogs();
}

void clearSceneGameLog() {
    if (GameLogger* logger = GameLogger::instance) logger->clearGameLog();
}

}  // namespace corvel
