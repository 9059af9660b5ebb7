/*
 * Hands a hook's line to the current game logger together with the sub-log chosen on this
 * component, or warns with the object's path.
 */
#include "corvel/story/AddGameLog.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/GameLogger.hpp"

namespace corvel {

void AddGameLog::addGameLogText(const std::string& txt) {
    if (GameLogger* logger = GameLogger::instance) {
        logger->addGameLog(txt, subLogSelection);
        return;
    }
    logWarning("Corvel warning (AddGameLog): '" + gameObject().path() +
               "' finds no game logger in the scene; the line is dropped.");
}

}  // namespace corvel
